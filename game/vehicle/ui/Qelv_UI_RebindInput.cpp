/*
 * Shows one action binding as text and lets the player replace it by actuating another control.
 * Calls that need a binding look the action up by name and the binding by id each time, so nothing
 * cached can go stale. A rebind disables the action, waits on an operation whose handlers end in
 * FinishRebind, and then moves on to the next part if the binding is composite. Enabled rows share
 * a per-world list and one subscription: the first row in subscribes, the last one out
 * unsubscribes, and a change is passed to the rows in the list.
 */
#include "game/vehicle/ui/Qelv_UI_RebindInput.h"

#include "engine/base/Format.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/vehicle/inputs/Qelv_InputActions.h"

#include <algorithm>

namespace {
// The world's enabled rows and the one subscription to binding changes they share.
struct RebindRows {
    std::vector<vl::Ref<Qelv_UI_RebindInput>> s_RebindActionUIs;
    // Held from subscribing to unsubscribing, so the token goes back to the set that issued it.
    // The token means something only while this is non-null.
    std::shared_ptr<vl::ActionSet> set;
    vl::EventToken token = 0;
};

vl::ActionSet* drivingActions() {
    auto* actions = Qelv_InputActions::Instance();
    return actions ? actions->inputActions.get() : nullptr;
}
} // namespace

// Null when the name is empty, when there is no driving set, or when the set does not know the
// name, so callers test the result.
vl::Action* Qelv_UI_RebindInput::actionReference() const {
    auto* set = m_Action.empty() ? nullptr : drivingActions();
    return set ? set->findAction(m_Action) : nullptr;
}

// The three events are created on first access. Raising one goes through the same accessor, so it
// works with no listener attached.
Qelv_UI_RebindInput::UpdateBindingUIEvent& Qelv_UI_RebindInput::updateBindingUIEvent() {
    if (!m_UpdateBindingUIEvent) m_UpdateBindingUIEvent = std::make_unique<UpdateBindingUIEvent>();
    return *m_UpdateBindingUIEvent;
}
Qelv_UI_RebindInput::InteractiveRebindEvent& Qelv_UI_RebindInput::startRebindEvent() {
    if (!m_RebindStartEvent) m_RebindStartEvent = std::make_unique<InteractiveRebindEvent>();
    return *m_RebindStartEvent;
}
Qelv_UI_RebindInput::InteractiveRebindEvent& Qelv_UI_RebindInput::stopRebindEvent() {
    if (!m_RebindStopEvent) m_RebindStopEvent = std::make_unique<InteractiveRebindEvent>();
    return *m_RebindStopEvent;
}

// On false, bindingIndex is left untouched, though action may already be non-null, so callers must
// go by the result. An unset action or id fails silently; only an id that the action lacks is
// logged.
bool Qelv_UI_RebindInput::ResolveActionAndBinding(vl::Action*& action, std::size_t& bindingIndex) {
    action = actionReference();
    if (!action || m_BindingId.empty()) return false;
    auto index = action->bindingIndex(m_BindingId);
    if (!index) {
        world().log().error(
            vl::format("Cannot find binding with ID '{0}' on '{1}'", m_BindingId, action->name()));
        return false;
    }
    bindingIndex = *index;
    return true;
}

// An unresolved binding still writes the empty text and raises the event, which clears what the
// row showed before.
void Qelv_UI_RebindInput::UpdateBindingDisplay() {
    std::string text, layout, control;
    vl::Action* action = nullptr;
    std::size_t index = 0;
    if (ResolveActionAndBinding(action, index)) {
        auto display = vl::Input::of(world()).bindingDisplay(*action, index, m_DisplayStringOptions);
        text = std::move(display.text);
        layout = std::move(display.device);
        control = std::move(display.control);
    }
    if (auto* label = m_BindingText.get()) label->text = text;
    updateBindingUIEvent().raise(this, text, layout, control);
}

void Qelv_UI_RebindInput::UpdateActionLabel() {
    if (auto* label = m_ActionLabel.get()) {
        auto* action = actionReference();
        label->text = action ? action->name() : std::string();
    }
}

void Qelv_UI_RebindInput::StartInteractiveRebind() {
    vl::Action* action = nullptr;
    std::size_t index = 0;
    if (!ResolveActionAndBinding(action, index)) return;
    const auto& bindings = action->bindings();
    // A composite's parts directly follow it in the list. With a composite at 2 and parts at 3 and
    // 4, listening starts at 3, continues with 4 and stops at 5, which is not a part.
    if (bindings[index].isComposite) {
        if (index + 1 < bindings.size() && bindings[index + 1].isPart)
            PerformInteractiveRebind(*action, index + 1, true);
    } else {
        PerformInteractiveRebind(*action, index, false);
    }
}

void Qelv_UI_RebindInput::PerformInteractiveRebind(vl::Action& action, std::size_t bindingIndex,
                                                   bool allCompositeParts) {
    // Cancelling leads to FinishRebind, which enables the action and resets the member. The local
    // copy keeps the operation alive through the call, and disabling has to come after it or the
    // cancel could undo it.
    if (auto running = m_RebindOperation) running->cancel();
    m_RebindOperation.reset();
    action.disable();
    auto& input = vl::Input::of(world());
    auto operation = input.rebind(action, bindingIndex);
    auto self = std::static_pointer_cast<Qelv_UI_RebindInput>(shared_from_this());
    // The row owns the operation and the operation owns its handlers, so a strong capture would
    // form a cycle that keeps both alive.
    std::weak_ptr<Qelv_UI_RebindInput> weak = self;
    // A cancel finishes only the current part and starts no next one. Parts already bound keep
    // their new overrides.
    operation->whenCancelled([weak, &action](vl::Rebind&) {
        if (auto row = weak.lock(); row && row->isAlive()) row->FinishRebind(action);
    });
    operation->whenDone([weak, &action, bindingIndex, allCompositeParts](vl::Rebind&) {
        auto row = weak.lock();
        if (!row || !row->isAlive()) return;
        // Finish comes before the next part starts, so each part of a composite raises its own
        // start and stop events and the action is enabled briefly in between.
        row->FinishRebind(action);
        if (!allCompositeParts) return;
        const auto next = bindingIndex + 1;
        if (next < action.bindings().size() && action.bindings()[next].isPart)
            row->PerformInteractiveRebind(action, next, true);
    });
    const auto& binding = action.bindings()[bindingIndex];
    // For a part named "up" that expects a "Button", the prompt reads: Binding 'up'. Waiting for
    // Button input...
    const std::string prefix = binding.isPart ? "Binding '" + binding.partName + "'. " : std::string();
    if (auto* overlay = m_RebindOverlay.get()) overlay->setActive(true);
    if (auto* prompt = m_RebindText.get()) {
        const auto& expected = operation->expectedControlType();
        prompt->text = expected.empty() ? prefix + "Waiting for input..."
                                        : prefix + "Waiting for " + expected + " input...";
    }
    // With neither overlay nor prompt, the binding label is the only place to show the wait.
    // UpdateBindingDisplay replaces this text when the rebind finishes.
    if (!m_RebindOverlay && !m_RebindText)
        if (auto* label = m_BindingText.get()) label->text = "<Waiting...>";
    // Stored before the start event, so listeners already see it through ongoingRebind. Listening
    // starts last, once handlers, prompt and member are in place.
    m_RebindOperation = operation;
    startRebindEvent().raise(this, operation.get());
    input.start(operation);
}

// Shared end of a completed and a cancelled rebind: it undoes the disable and the overlay set up
// by PerformInteractiveRebind. The member is reset last, so ongoingRebind is still set while the
// stop and display listeners run.
void Qelv_UI_RebindInput::FinishRebind(vl::Action& action) {
    action.enable();
    if (auto* overlay = m_RebindOverlay.get()) overlay->setActive(false);
    auto operation = m_RebindOperation; // kept while the stop event runs
    stopRebindEvent().raise(this, operation.get());
    UpdateBindingDisplay();
    m_RebindOperation.reset();
}

void Qelv_UI_RebindInput::ResetToDefault() {
    vl::Action* action = nullptr;
    std::size_t index = 0;
    if (!ResolveActionAndBinding(action, index)) return;
    const auto& bindings = action->bindings();
    // Overrides of a composite sit on its parts, as rebinding puts them there, so the loop clears
    // the run of parts after it and stops at the first binding that is not one.
    if (bindings[index].isComposite) {
        for (auto i = index + 1; i < bindings.size() && bindings[i].isPart; ++i)
            action->clearOverride(i);
    } else {
        action->clearOverride(index);
    }
    UpdateBindingDisplay();
}

// Empty without a current world. References whose row is gone are skipped, so the result can be
// shorter than the stored list.
std::vector<Qelv_UI_RebindInput*> Qelv_UI_RebindInput::EnabledRows() {
    std::vector<Qelv_UI_RebindInput*> rows;
    auto* world = vl::World::current();
    if (!world) return rows;
    for (auto& r : world->statics().obtain<RebindRows>().s_RebindActionUIs)
        if (auto* row = r.get()) rows.push_back(row);
    return rows;
}

void Qelv_UI_RebindInput::onEnabled() {
    auto& rows = world().statics().obtain<RebindRows>();
    // Dead references go first, because the size test below takes a count of 1 to mean that this
    // is the only live row.
    std::erase_if(rows.s_RebindActionUIs, [](const auto& r) { return !r; });
    rows.s_RebindActionUIs.push_back(vl::refTo(this));
    if (rows.s_RebindActionUIs.size() == 1) {
        auto* actions = Qelv_InputActions::Instance();
        if (actions && actions->inputActions) {
            rows.set = actions->inputActions;
            // The handler captures the world and not this row, since the subscription goes on
            // serving other rows after this one is disabled.
            vl::World* w = &world();
            rows.token = rows.set->boundControlsChanged.subscribe([w](const vl::BindingChange& change) {
                // a refresh may enable or disable rows: walk a copy
                const auto snapshot = w->statics().obtain<RebindRows>().s_RebindActionUIs;
                for (auto& r : snapshot)
                    if (auto* row = r.get()) row->OnBindingsChanged(change);
            });
        }
    }
    // A disabled row is not in the list and gets no changes, so its text may be out of date by
    // now.
    UpdateBindingDisplay();
}

void Qelv_UI_RebindInput::onDisabled() {
    // A rebind must not outlive the row's time on screen, or the action would stay disabled while
    // it waits.
    if (auto running = m_RebindOperation) running->cancel();
    m_RebindOperation.reset();
    auto& rows = world().statics().obtain<RebindRows>();
    std::erase_if(rows.s_RebindActionUIs, [this](const auto& r) { return !r || r.get() == this; });
    if (rows.s_RebindActionUIs.empty()) {
        if (rows.set) rows.set->boundControlsChanged.unsubscribe(rows.token);
        rows.set.reset();
    }
}

void Qelv_UI_RebindInput::OnBindingsChanged(const vl::BindingChange& change) {
    auto* action = actionReference();
    if (!action) return;
    // A change can name an action, a map or a whole set; the row refreshes if its action is the
    // one named or lies inside what is named.
    if (action == change.action || &action->map() == change.map || &action->map().set() == change.set)
        UpdateBindingDisplay();
}
