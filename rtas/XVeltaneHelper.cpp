/*
 * Creates and destroys the library object and the editor window through owning pointers.
 */
#include "rtas/XVeltaneHelper.h"

#include "platform/ptsdk/ExtensionLibrary.h"

XVeltaneHelper::XVeltaneHelper(CVST2HostLinker* owner) : owner(owner)
{
}

XVeltaneHelper::~XVeltaneHelper()
{
    // The window goes first, so the library is still there while it is destroyed.
    closeEditorWindow();
    unloadModule();
}

CSynthModule& XVeltaneHelper::loadModule(const CModulePath& path)
{
    module = std::make_unique<CSynthModule>(path);
    module->load();
    return *module;
}

void XVeltaneHelper::unloadModule()
{
    module.reset();
}

ptsdk::NativeWindow XVeltaneHelper::openEditorWindow(const vst::ERect& editorRect, ptsdk::ViewPort* port)
{
    closeEditorWindow();
    auto window = std::make_unique<CEditorHostWindow>(owner);
    window->attach(ptsdk::extension::nativeWindowOf(port));
    window->create(editorRect);
    // Stored only after attach and create have succeeded; if either throws, hasEditorWindow()
    // stays false.
    editorWindow = std::move(window);
    return editorWindow->getChild();
}

void XVeltaneHelper::closeEditorWindow()
{
    editorWindow.reset();
}
