#pragma once

#include "gui/framework/AWindow.h"

#include <string>

// The small tooltip window of a button: its name on a pale box.
class ANamePopup : public AWindow
{
public:
    explicit ANamePopup(const std::string& name);

    void draw(CDrawContext* context, int ox, int oy) override;

    const std::string& getName() const { return name; }

    static constexpr int kWidth = 100;
    static constexpr int kHeight = 20;

private:
    std::string name;
};
