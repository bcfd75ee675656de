#pragma once
// The one window of a kind the ledger reports keep per process: made on its
// first use, hidden until shown, and gone once closed (the window deletes
// itself; one closed and about to go already counts as none). W answers
// unloaded() once it was closed, as the result, filter and print windows do.
//
// A window's file keeps its open, loaded, visible and unload functions as
// one line each over the slot:
//
//     FrmResult1* frmResult1() { return WindowSlot<FrmResult1>::open(); }
//     FrmFind1* frmFind1() { return WindowSlot<FrmFind1>::open(&FrmFind1::initFilter); }
#include <functional>

#include <QPointer>

namespace qz::ledger {

template <class W>
class WindowSlot {
public:
    // The loaded window, or nullptr.
    static W* get()
    {
        QPointer<W>& w = pointer();
        if (w && w->unloaded())
            w = nullptr;
        return w;
    }

    // The loaded window, made (hidden) when none is.
    static W* open()
    {
        return open([](W&) {});
    }

    // The same; load runs once on a window just made (its set-up), with the
    // window already in the slot, so that open() inside it answers that
    // window and makes no second one.
    template <class Load>
    static W* open(Load&& load)
    {
        if (!get()) {
            W* w = new W;
            pointer() = w;
            std::invoke(std::forward<Load>(load), *w);
        }
        return get();
    }

    static bool loaded() { return get() != nullptr; }
    static bool visible()
    {
        W* w = get();
        return w && w->isVisible();
    }
    // Closes the window, if one is loaded.
    static void unload()
    {
        if (W* w = get())
            w->close();
    }

private:
    static QPointer<W>& pointer()
    {
        static QPointer<W> w;
        return w;
    }
};

} // namespace qz::ledger
