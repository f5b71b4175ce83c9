#pragma once

namespace testsupport {

// Root may write any file and any folder, so a case about permissions proves nothing when run as
// root, which is how CI runs the tests. Such a case calls this first. Run as root, it runs the
// same case again in a copy of the test program as the unprivileged user nobody (uid and gid
// 65534, through setpriv), records a failure unless the case ran there and passed, and returns
// true: the caller returns then. Run as any other user it returns false and the case runs here.
[[nodiscard]] bool RanAsUnprivilegedUser();

} // namespace testsupport
