/*
 * Works out the form's geometry as plain numbers, without drawing. One pass over the controls
 * finds the widest entry caption, and a second places every row against it. Hit testing reads the
 * same places back, so a change to brackets or padding has to be made on both sides.
 */
#include "front/terminal/form_layout.h"

#include <algorithm>

namespace front::terminal {
namespace {

constexpr int kMarkerColumns = 3;  // the focus marker before the caption
constexpr int kGap = 2;
constexpr int kNumberWidth = 24;
constexpr int kNarrowestBox = 8;
constexpr int kBoxEdges = 2;  // the brackets around a box

// Cells a caption takes: one a byte, as every Windows-1252 character is
// one cell wide.
int cellsOf(const std::string& caption) { return static_cast<int>(caption.size()); }

// Capping at 1000 before the cast keeps any string size within int; layOutForm then cuts the width
// to the screen.
int variableWidth(const standin::Control& control) {
    if (control.variable == nullptr) return kNarrowestBox;
    if (control.variable->type != standin::ValueType::String) return kNumberWidth;
    return static_cast<int>(std::min<size_t>(control.variable->bytes.size(), 1000));
}

}  // namespace

FormLayout layOutForm(const std::map<int16_t, standin::Control>& controls,
                      const std::map<int16_t, std::string>& captions, int screenColumns) {
    FormLayout layout;
    layout.captionColumn = kMarkerColumns;
    int captionWidth = 0;
    for (const auto& [number, control] : controls) {
        ControlPlace place;
        place.number = number;
        place.entry = control.kind == standin::ControlKind::Entry;
        auto caption = captions.find(number);
        if (caption != captions.end()) {
            place.caption = caption->second;
        } else {
            place.caption = (place.entry ? "Entry " : "Button ") + std::to_string(number);
        }
        if (place.entry) captionWidth = std::max(captionWidth, cellsOf(place.caption));
        layout.places.push_back(place);
    }
    int boxColumn = kMarkerColumns + captionWidth + kGap;
    // With a longest entry caption of 10 cells, boxColumn is 3 + 10 + 2 = 15, and 80 columns leave
    // 80 - 15 - 2 - 1 = 62 for text.
    int widest = std::max(kNarrowestBox, screenColumns - boxColumn - kBoxEdges - 1);
    int row = kTitleRows;
    // Counts the narrowest box, not the real width, so a long variable never demands a wider
    // screen.
    layout.columns = boxColumn + kNarrowestBox + kBoxEdges + 1;
    for (auto& place : layout.places) {
        place.row = row;
        row += 2;
        if (place.entry) {
            place.column = boxColumn + 1;  // after the opening bracket
            // The lower bound gives a zero-length string one cell, where the cursor can stand.
            place.width = std::clamp(variableWidth(controls.at(place.number)), 1, widest);
        } else {
            place.column = boxColumn;
            // The face and its hot key mark must fit.
            layout.columns = std::max(layout.columns, boxColumn + cellsOf(place.caption) + 4);
        }
    }
    // Three controls take rows 2, 4 and 6 and leave row at 8, so 8 - 1 + 5 = 12 rows are needed.
    layout.rows = row - 1 + kStatusRows;
    return layout;
}

std::optional<Hit> hitTest(const FormLayout& layout, int row, int column,
                           const std::map<int16_t, int64_t>& scroll) {
    for (const auto& place : layout.places) {
        if (place.row != row) continue;
        if (!place.entry) {
            int faceCells = cellsOf(place.caption) + 4;  // "[ " face " ]"
            if (column < place.column || column >= place.column + faceCells) return std::nullopt;
            return Hit{place.number, false, 0};
        }
        // The whole box, brackets included; a click past the text puts the
        // cursor after it (the host clamps the position).
        if (column < place.column - 1 || column > place.column + place.width) return std::nullopt;
        auto scrolled = scroll.find(place.number);
        int64_t offset = scrolled == scroll.end() ? 0 : scrolled->second;
        // Text starting at column 20 and scrolled by 5, clicked at column 23, gives cell 3 and
        // position 5 + 3 + 1 = 9. The left bracket counts as the first cell shown.
        int64_t cell = std::clamp(column - place.column, 0, place.width);
        return Hit{place.number, true, offset + cell + 1};
    }
    return std::nullopt;
}

// Scrolls just enough to put the cursor in the last cell: cursor 12 in a box of 10 gives 11 - 10 +
// 1 = 2, while cursor 10 still gives 0.
int64_t scrollFor(int64_t cursor, int width) {
    int64_t cell = cursor - 1;
    return cell >= width ? cell - width + 1 : 0;
}

}  // namespace front::terminal
