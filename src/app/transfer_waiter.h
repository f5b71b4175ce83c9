#pragma once

// Makes platform::ui::RunWhileBusy the waiter of every HTTP transfer: while a fetch waits for its
// body the window keeps painting and its input stays queued. Program start installs it; the two
// platform parts know nothing of each other.
void InstallTransferWaiter();
