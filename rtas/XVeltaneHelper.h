#pragma once

#include "platform/ptsdk/PlugInHost.h"
#include "platform/vst/VstAbi.h"
#include "rtas/CEditorHostWindow.h"
#include "rtas/CSynthModule.h"

#include <memory>

class CVST2HostLinker;

// What a linker owns of the platform: the synthesizer's loaded library and, while the editor is
// open, the editor's child window.
class XVeltaneHelper
{
public:
    explicit XVeltaneHelper(CVST2HostLinker* owner);
    // Destroys an editor window still open, then unloads and deletes the library.
    virtual ~XVeltaneHelper();

    XVeltaneHelper(const XVeltaneHelper&) = delete;
    XVeltaneHelper& operator=(const XVeltaneHelper&) = delete;

    // Throws CDAEError kErrPlugInNotFound when the library or its entry point is missing.
    CSynthModule& loadModule(const CModulePath& path);
    void unloadModule();

    // Makes the editor's child window in the host's plug-in window and answers it. Throws CDAEError
    // with the window system's error code when it cannot be made.
    ptsdk::NativeWindow openEditorWindow(const vst::ERect& editorRect, ptsdk::ViewPort* port);
    void closeEditorWindow();
    bool hasEditorWindow() const
    {
        return editorWindow != nullptr;
    }

private:
    CVST2HostLinker* owner;
    std::unique_ptr<CEditorHostWindow> editorWindow;
    std::unique_ptr<CSynthModule> module;
};
