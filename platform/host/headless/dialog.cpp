// Headless host: dialogs (host::ShowDialog), recorded with their owner, texts and times; the scripted user
// or a stalled run answers them.
#include "headless_state.h"

namespace headless {

DialogInfo* NewestOpenDialog()
{
    auto& dialogs = State().dialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (!it->answered)
            return &*it;
    return nullptr;
}

std::vector<DialogInfo> Dialogs()
{
    return State().dialogs;
}

}  // namespace headless

namespace host {

DialogId ShowDialog(WindowId owner, const char* title, const char* text)
{
    headless::HostState& state = headless::State();
    headless::DialogInfo dialog;
    dialog.id = static_cast<DialogId>(state.dialogs.size() + 1);
    dialog.owner = owner;
    dialog.title = title ? title : "";
    dialog.text = text ? text : "";
    dialog.shownAt = state.now;
    state.dialogs.push_back(dialog);
    return dialog.id;
}

}  // namespace host
