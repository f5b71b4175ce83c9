#include "app/no_window_report.h"

#include "common/gbk_literal.h"
#include "platform/files/write_all.h"
#include "platform/ui/gbk_qstring.h"

#include <clocale>
#include <string>

#include <langinfo.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringEncoder>
#include <QtGlobal>

namespace {

std::string& PreparedText()
{
    static std::string text;
    return text;
}

QtMessageHandler& PreviousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// The text in `codeset`; UTF-8 when the codeset is unknown or cannot hold the text (the plain C
// locale's ASCII), since question marks would tell the user nothing.
std::string Encoded(QString const& text, char const* codeset)
{
    QStringEncoder encoder(codeset);
    if (encoder.isValid()) {
        QByteArray const bytes = encoder.encode(text);
        if (!encoder.hasError()) {
            return bytes.toStdString();
        }
    }
    return text.toUtf8().toStdString();
}

void EndOnFatal(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
    if (type != QtFatalMsg) {
        if (QtMessageHandler const previous = PreviousHandler()) {
            previous(type, context, message);
        }
        return;
    }
    ReportNoWindow();
    // The clean-ups are dropped: nothing runs on the way out, and no core is left behind.
    _exit(-1);
}

} // namespace

void PrepareNoWindowReport()
{
    // The character type of the user's locale, as the environment names it.
    (void)std::setlocale(LC_CTYPE, "");
    QString const text = platform::ui::ToQString(Gbk("主窗口创建失败，程序无法运行。"));
    PreparedText() = Encoded(text, nl_langinfo(CODESET)) + "\n";
}

void ReportNoWindow()
{
    // Nothing is left to tell of a failed write: standard error is where it would go.
    (void)platform::files::WriteAll(STDERR_FILENO, PreparedText());
}

NoWindowOnFatalError::NoWindowOnFatalError()
{
    PreviousHandler() = qInstallMessageHandler(&EndOnFatal);
}

NoWindowOnFatalError::~NoWindowOnFatalError()
{
    (void)qInstallMessageHandler(PreviousHandler());
    PreviousHandler() = nullptr;
}
