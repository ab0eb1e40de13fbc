/*
 * Creates an instance of the synthesizer from its library and forwards calls to the function
 * pointers in the effect record that the entry point returns. The constructor loads, creates,
 * reads the identity and enters the finished linker in LinkerList; the destructor undoes this in
 * reverse. The owning insert stays hidden from getProcess until setProcessReady publishes it.
 */
#include "rtas/CVST2HostLinker.h"

#include "platform/ptsdk/CDAEError.h"
#include "rtas/LinkerList.h"
#include "rtas/VSTHostCallback.h"

#include <cstring>

CVST2HostLinker::CVST2HostLinker(const CModulePath& path, CVWrapperProcess* owningProcess)
    : name(std::make_unique<char[]>(kNameBufferSize)), helper(std::make_unique<XVeltaneHelper>(this))
{
    CSynthModule& module = helper->loadModule(path);
    effect = module.getEntryPoint()(VSTHostCallback);
    if (effect == nullptr)
        throw CDAEError(ptsdk::kErrNoEffect); // the helper, and with it the library, goes with the linker
    owner = owningProcess;

    uniqueID = effect->uniqueID;
    inputs = (int16_t)effect->numInputs;
    outputs = (int16_t)effect->numOutputs;
    parameters = effect->numParams;
    kind = kKind;
    if (dispatch(vst::effGetEffectName, 0, 0, name.get()) == 0)
        std::strcpy(name.get(), kDefaultName);
    // Ends the text inside the buffer even if the synthesizer wrote up to its last byte.
    name[kNameBufferSize - 1] = 0;

    LinkerList::get().add(this);
}

CVST2HostLinker::~CVST2HostLinker()
{
    LinkerList::get().remove(this);
    // The editor goes before the instance, and its window after the editor let go of it.
    closeEditor();
    // An exception leaving a destructor would end the program, and the library must still be
    // unloaded below.
    try
    {
        dispatch(vst::effClose);
    }
    catch (...)
    {
    }
    helper->unloadModule();
}

void CVST2HostLinker::setProcessReady()
{
    process.store(owner);
}

intptr_t CVST2HostLinker::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

float CVST2HostLinker::getParameter(int32_t index)
{
    return effect->getParameter(effect, index);
}

void CVST2HostLinker::setParameter(int32_t index, float value)
{
    effect->setParameter(effect, index, value);
}

void CVST2HostLinker::sendHighlight(int32_t index, int32_t colour)
{
    // Colour -1 for parameter 5 is sent as setParameter(100005, -1.0f).
    setParameter(kHighlightBase + index, (float)colour);
}

void CVST2HostLinker::processReplacing(float** inputBuffers, float** outputBuffers, int32_t frames)
{
    effect->processReplacing(effect, inputBuffers, outputBuffers, frames);
}

void CVST2HostLinker::openEditor(ptsdk::ViewPort* port)
{
    closeEditor();
    vst::ERect* rect = nullptr;
    dispatch(vst::effEditGetRect, 0, 0, &rect);
    // Copied before the window is made, as the record belongs to the synthesizer; without a record
    // the rectangle is all zero.
    const vst::ERect editorRect = rect != nullptr ? *rect : vst::ERect {};
    const ptsdk::NativeWindow child = helper->openEditorWindow(editorRect, port);
    dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(child));
}

void CVST2HostLinker::closeEditor()
{
    if (!helper->hasEditorWindow())
        return;
    dispatch(vst::effEditClose);
    helper->closeEditorWindow();
}
