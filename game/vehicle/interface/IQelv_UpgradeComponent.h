#pragma once
class Qelv_CarController;

// A garage part manager that can be bound to its vehicle root.
class IQelv_UpgradeComponent {
public:
    virtual ~IQelv_UpgradeComponent() = default;
    virtual void Initialize(Qelv_CarController* connectedCarController) = 0;
};
