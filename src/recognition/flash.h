#pragma once

#include "platform/engine/component.h"

namespace recognition {

// The camera torch, switched from a button of the recognition screen.
class Flash : public engine::Component {
  public:
    void botonLinterna();
    std::string describeState() const override { return linterna ? "torch on" : "torch off"; }

    bool linterna = false;  // the torch state asked for last

  protected:
    void awake() override;
};

}  // namespace recognition
