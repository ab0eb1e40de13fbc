/*
 * Places the editor's child window inside a parent window and counts, for the whole process, the
 * instances that need its window class. attach comes before create, which measures the parent that
 * attach stored. A nonzero parent marks an instance as counted, so the destructor can call detach
 * again after a failed create without lowering the count twice.
 */
#include "rtas/CEditorHostWindow.h"

#include "platform/ptsdk/CDAEError.h"

namespace
{

// Attached editor windows of the process; the window class exists while it is above 0.
int classUsers = 0;

} // namespace

CEditorHostWindow::CEditorHostWindow(CVST2HostLinker* owner) : owner(owner)
{
}

CEditorHostWindow::~CEditorHostWindow()
{
    // The child goes first, because a window class cannot be unregistered while a window of it
    // still exists.
    destroyChild();
    detach();
}

int CEditorHostWindow::getClassUsers()
{
    return classUsers;
}

void CEditorHostWindow::attach(ptsdk::NativeWindow parentWindow)
{
    ptsdk::IWindowSystem& windows = ptsdk::windowSystem();
    parent = parentWindow;
    windows.setStyle(parent, windows.getStyle(parent) | ptsdk::kStyleClipChildren);
    moduleInstance = windows.getMainModuleInstance();
    if (classUsers++ == 0)
    {
        ptsdk::WindowClass windowClass;
        windowClass.name = kClassName;
        windowClass.instance = moduleInstance;
        windowClass.background = ptsdk::kColourButtonFace;
        // A class already registered under this name serves as well; any other error takes back
        // the count and the parent, so a later detach does nothing.
        if (!windows.registerClass(windowClass) && windows.getLastError() != ptsdk::kErrorClassAlreadyExists)
        {
            const int32_t error = windows.getLastError();
            --classUsers;
            parent = 0;
            moduleInstance = 0;
            throw CDAEError(error);
        }
    }
}

void CEditorHostWindow::create(const vst::ERect& editorRect)
{
    ptsdk::IWindowSystem& windows = ptsdk::windowSystem();
    const int32_t width = editorRect.right - editorRect.left;
    const int32_t height = editorRect.bottom - editorRect.top;
    ptsdk::ClientRect client;
    windows.getClientRect(parent, &client);
    verticalOffset = (client.bottom - client.top) - height;
    parentWidth = client.right - client.left;

    ptsdk::ChildWindow window;
    window.extendedStyle = ptsdk::kExStyleLeft;
    window.className = kClassName;
    window.title = "Window";
    window.style = ptsdk::kStyleChild | ptsdk::kStyleVisible | ptsdk::kStyleClipChildren;
    // With a client area from 0,0 to 800,600 and an editor of 600 by 400, verticalOffset is 200
    // and the child gets x 100, y 200 and height 600 - 200 = 400.
    window.x = width == parentWidth ? editorRect.left : (parentWidth - width) / 2;
    window.y = client.top + verticalOffset;
    window.width = width;
    window.height = client.bottom - verticalOffset;
    window.parent = parent;
    window.instance = moduleInstance;
    child = windows.createWindow(window);
    if (child == 0)
    {
        // Read before detach, whose unregisterClass call could replace the last error.
        const int32_t error = windows.getLastError();
        detach();
        throw CDAEError(error);
    }
    windows.setUserData(child, reinterpret_cast<intptr_t>(owner));
    windows.showWindow(child, ptsdk::kShowNormal);
    windows.updateWindow(child);
    windows.bringToTop(child);
}

void CEditorHostWindow::destroyChild()
{
    if (child != 0)
        ptsdk::windowSystem().destroyWindow(child);
    child = 0;
}

void CEditorHostWindow::detach()
{
    if (parent == 0)
        return;
    if (--classUsers == 0)
        ptsdk::windowSystem().unregisterClass(kClassName, moduleInstance);
    parent = 0;
    moduleInstance = 0;
}
