#pragma once

#include "platform/ptsdk/WindowSystem.h"
#include "platform/vst/VstAbi.h"

class CVST2HostLinker;

// The child window in which the synthesizer draws its editor, inside the host's plug-in window:
// as wide as the editor, centred (or at the editor's left when it is exactly as wide as the
// window) and at the bottom of the window. Its window class "TemplateLocal" is registered by the
// first attached window of the process and unregistered when the last one goes. Used on the
// host's user-interface thread only.
class CEditorHostWindow
{
public:
    static constexpr const char* kClassName = "TemplateLocal";

    explicit CEditorHostWindow(CVST2HostLinker* owner);
    // Destroys the child when it is still there and leaves the window class.
    ~CEditorHostWindow();

    CEditorHostWindow(const CEditorHostWindow&) = delete;
    CEditorHostWindow& operator=(const CEditorHostWindow&) = delete;

    // Joins the parent window and the window class. Throws CDAEError with the window system's
    // error code when the class cannot be registered; the window then holds no parent.
    void attach(ptsdk::NativeWindow parentWindow);
    // Makes the child for an editor of that rectangle. Throws CDAEError with the window system's
    // error code when it cannot be made.
    void create(const vst::ERect& editorRect);
    void destroyChild();

    ptsdk::NativeWindow getChild() const
    {
        return child;
    }

    // The number of attached windows in the process.
    static int getClassUsers();

private:
    void detach();

    CVST2HostLinker* owner;
    ptsdk::ModuleInstance moduleInstance = 0;
    ptsdk::NativeWindow parent = 0;
    ptsdk::NativeWindow child = 0;
    int32_t verticalOffset = 0;
    int32_t parentWidth = 0;
};
