/*
 * Asks whether to quit under the main window's caption; only a Yes lets the window close.
 */
#include "app/confirm_close.h"

#include "app/main_window.h"
#include "common/gbk_literal.h"
#include "common/show_message.h"

bool ConfirmClose()
{
    Text const caption = MainWindow::Caption();
    return ShowMessage(Gbk("是否退出？"), MessageFlags::YesNoQuestion, caption) == MessageAnswer::Yes;
}
