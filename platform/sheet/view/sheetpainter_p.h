#pragma once
// Drawing a sheet view's page (private to the view).
class QPainter;

namespace qz::sheet {

class SheetView;

class SheetPainter {
public:
    static void paint(const SheetView& view, QPainter& painter);
};

} // namespace qz::sheet
