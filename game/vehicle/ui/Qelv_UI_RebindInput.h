#pragma once
// One row of the controls menu: the name of an action of the driving action set and the
// current text of one of its bindings. `StartInteractiveRebind` listens for the next control
// the player actuates and makes it the binding's override (a composite binding part by part);
// `ResetToDefault` drops the override. The enabled rows refresh when any binding changes.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/Actions.h"
#include "engine/input/Rebind.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Qelv_UI_RebindInput : public Qelv_UIComponent {
public:
    using UpdateBindingUIEvent =
        vl::Event<Qelv_UI_RebindInput*, const std::string&, const std::string&, const std::string&>;
    using InteractiveRebindEvent = vl::Event<Qelv_UI_RebindInput*, vl::Rebind*>;

    // The action as "map/action" within the driving action set.
    std::string m_Action;
    std::string m_BindingId;
    vl::BindingDisplayOptions m_DisplayStringOptions;
    vl::Ref<vl::ui::Label> m_ActionLabel;
    vl::Ref<vl::ui::Label> m_BindingText;
    vl::Ref<vl::Entity> m_RebindOverlay;
    vl::Ref<vl::ui::Label> m_RebindText;

    vl::Action* actionReference() const;
    void setActionReference(std::string action) {
        m_Action = std::move(action);
        UpdateActionLabel();
        UpdateBindingDisplay();
    }
    const std::string& bindingId() const { return m_BindingId; }
    void setBindingId(std::string id) {
        m_BindingId = std::move(id);
        UpdateBindingDisplay();
    }
    vl::BindingDisplayOptions& displayStringOptions() { return m_DisplayStringOptions; }
    vl::ui::Label* actionLabel() const { return m_ActionLabel.get(); }
    vl::ui::Label* bindingText() const { return m_BindingText.get(); }
    vl::Entity* rebindOverlay() const { return m_RebindOverlay.get(); }
    vl::ui::Label* rebindPrompt() const { return m_RebindText.get(); }
    // Raised after each display refresh with (row, text, device layout, control).
    UpdateBindingUIEvent& updateBindingUIEvent();
    InteractiveRebindEvent& startRebindEvent();
    InteractiveRebindEvent& stopRebindEvent();
    vl::Rebind* ongoingRebind() const { return m_RebindOperation.get(); }

    void StartInteractiveRebind();
    void ResetToDefault();
    void UpdateBindingDisplay();
    void UpdateActionLabel();

    // The world's enabled rows, in the order they were enabled.
    static std::vector<Qelv_UI_RebindInput*> EnabledRows();

protected:
    void onCreated() override {
        UpdateActionLabel();
        UpdateBindingDisplay();
    }
    void onEnabled() override;
    void onDisabled() override;

private:
    bool ResolveActionAndBinding(vl::Action*& action, std::size_t& bindingIndex);
    void PerformInteractiveRebind(vl::Action& action, std::size_t bindingIndex, bool allCompositeParts);
    void FinishRebind(vl::Action& action);
    void OnBindingsChanged(const vl::BindingChange& change);

    std::unique_ptr<UpdateBindingUIEvent> m_UpdateBindingUIEvent;
    std::unique_ptr<InteractiveRebindEvent> m_RebindStartEvent, m_RebindStopEvent;
    std::shared_ptr<vl::Rebind> m_RebindOperation;
};
