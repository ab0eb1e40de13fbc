/*
 * Chains the rebuild through callbacks: an accepted question launches the builder, whose end
 * either closes the flow or opens the final message.
 */
#include "soundmap/MapRebuildFlow.h"

#include "presets/FileDialogs.h"
#include "soundmap/PresetMapBuilder.h"

MapRebuildFlow::MapRebuildFlow(ISoundMapSupport& support, Ended ended) : support(support), ended(std::move(ended))
{
}

// Defined here, where PresetMapBuilder is a complete type, as the unique_ptr needs to delete it.
MapRebuildFlow::~MapRebuildFlow() = default;

void MapRebuildFlow::start()
{
    const juce::WeakReference<MapRebuildFlow> self(this);
    FileDialogs::get().confirmOkCancel(kConfirmTitle, kConfirmText, [self](bool accepted) {
        if (self != nullptr)
            self->answered(accepted);
    });
}

void MapRebuildFlow::answered(bool accepted)
{
    if (!accepted)
        return end(Result::declined);
    builder = std::make_unique<PresetMapBuilder>(support);
    // A plain this is enough, unlike for the dialogs: the flow owns the builder, whose destructor
    // stops the run.
    builder->launch([this](bool finished) { runEnded(finished); });
}

void MapRebuildFlow::runEnded(bool finished)
{
    // the progress window goes with the builder, before any message shows
    builder.reset();
    if (!finished)
        return end(Result::cancelled);
    const juce::WeakReference<MapRebuildFlow> self(this);
    FileDialogs::get().showMessage(kCompleteTitle, kCompleteText, [self] {
        if (self != nullptr)
            self->end(Result::finished);
    });
}

void MapRebuildFlow::end(Result result)
{
    // told from a local copy: the owner may delete the flow
    const Ended told = ended;
    told(result);
}
