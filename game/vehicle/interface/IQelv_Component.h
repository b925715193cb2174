#pragma once
class Qelv_CarController;

// A vehicle part that can be bound to its vehicle root.
class IQelv_Component {
public:
    virtual ~IQelv_Component() = default;
    virtual void Initialize(Qelv_CarController* connectedCarController) = 0;
};
