// A model of the effort of climbing and descending: the extra distance on the level that
// costs as much as a step with a gradient. The time planner adds it to the distance.
#pragma once

#include <memory>
#include <string>

class EquivalentFlatDistance {
public:
    virtual ~EquivalentFlatDistance() = default;

    virtual const std::wstring& GetName() const = 0;
    virtual bool IsValid() const = 0;
    // Extra metres for a step of `distance` metres with `gradient` percent from elevation
    // A to elevation B (m); negative where the step saves effort. 0 for a level step.
    virtual double Compute(double gradient, double elevationA, double elevationB, double distance) const = 0;
    // The power in watts the model's speed takes on the level; false when the model has none.
    virtual bool GetFlatPower(double& watts) const = 0;
    virtual std::unique_ptr<EquivalentFlatDistance> Clone() const = 0;

protected:
    EquivalentFlatDistance() = default;
    EquivalentFlatDistance(const EquivalentFlatDistance&) = default;
    EquivalentFlatDistance& operator=(const EquivalentFlatDistance&) = default;
};
