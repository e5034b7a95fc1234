// Where the form's controls stand on the screen: one row each, in control
// number order, a caption column on the left and the entry boxes and
// button faces after it; and which control and text position a screen
// cell falls on.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/window/host_model.h"

namespace front::terminal {

struct ControlPlace {
    int16_t number = 0;
    bool entry = true;
    std::string caption;  // Windows-1252, as the scenario wrote it
    int row = 0;
    int column = 0;  // the box's first text cell, or the button face's first cell
    int width = 0;   // text cells of an entry's box
};

struct FormLayout {
    std::vector<ControlPlace> places;
    int captionColumn = 0;
    int rows = 0;     // the screen size the form needs
    int columns = 0;
};

// Rows left free at the top (the title) and at the bottom (status lines).
constexpr int kTitleRows = 2;
constexpr int kStatusRows = 5;

// Entries are as wide as their variable holds (a
// string's length; 24 for a number), cut to what the screen has.
FormLayout layOutForm(const std::map<int16_t, standin::Control>& controls,
                      const std::map<int16_t, std::string>& captions, int screenColumns);

struct Hit {
    int16_t control = 0;
    bool entry = true;
    // In an entry, the cell of its text clicked (1-based, counted from the
    // text's start): the runtime's position once screenLine maps it to bytes.
    int64_t position = 1;
};

// The control under a screen cell; `scroll` is how many characters of each
// entry's text are scrolled out of its box on the left (cells).
std::optional<Hit> hitTest(const FormLayout& layout, int row, int column,
                           const std::map<int16_t, int64_t>& scroll);

// Cells of a text scrolled out on the left so that the cursor (in the
// 1-based cell `cursor`) stays in a box of `width` cells.
int64_t scrollFor(int64_t cursor, int width);

}  // namespace front::terminal
