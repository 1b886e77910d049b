// The message box in a page: a modal HTML <dialog> with the title, the text and OK, answered by a click on
// OK, Enter, Space or Escape. ShowDialog returns at once, so the program's loop (its ticks too) goes on
// while the dialog is open, which a browser's own alert() would stop.
#include "host/web/page.h"

namespace {
host::DialogId g_lastDialog = 0;
}

namespace host {

DialogId ShowDialog(WindowId owner, const char* title, const char* text)
{
    DialogId dialog = ++g_lastDialog;
    zorva_page_dialog(owner, dialog, title ? title : "", text ? text : "");
    return dialog;
}

}  // namespace host
