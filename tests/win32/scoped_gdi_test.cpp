// The window's scoped owners of system resources: each gives back exactly what it holds,
// once, whether it goes out of scope, takes another or hands its resource on.
#include "ui/win32/scoped_gdi.h"

#include <unknwn.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pellmora::ui::win32 {
namespace {

std::vector<int> g_freed;
void freeNumber(int* number) { g_freed.push_back(*number); }
using ScopedNumber = ScopedHandle<int*, freeNumber>;

TEST(ScopedHandle, FreesWhatItHoldsOnceWhicheverWayItLetsGo) {
    int a = 1, b = 2, c = 3;
    g_freed.clear();
    {
        ScopedNumber held(&a);
        held.reset(&b); // the old one goes, the new one stays
        EXPECT_EQ(g_freed, std::vector<int>{1});
        held.reset(&b); // taking what it holds again frees nothing
        ScopedNumber moved(std::move(held));
        EXPECT_FALSE(held);
        ScopedNumber other(&c);
        other = std::move(moved); // c goes; b moves on, not freed
        EXPECT_EQ(g_freed, (std::vector<int>{1, 3}));
        EXPECT_EQ(other.get(), &b);
    }
    EXPECT_EQ(g_freed, (std::vector<int>{1, 3, 2}));
}

// A COM object that counts its references (and goes by scope, never through IUnknown).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Counted final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    ULONG references = 1;
};
#pragma GCC diagnostic pop

TEST(ComPtr, ReleasesItsOneReferenceWhenItGoesOrIsFilledAgain) {
    Counted first, second;
    {
        ComPtr<IUnknown> held(&first);
        ComPtr<IUnknown> moved(std::move(held));
        EXPECT_FALSE(held);
        EXPECT_EQ(first.references, 1u);
        // A call that fills the pointer in finds it empty: the old reference is given back.
        *moved.put() = &second;
        EXPECT_EQ(first.references, 0u);
        EXPECT_EQ(second.references, 1u);
        second.AddRef();
        ComPtr<IUnknown> refilled(&second);
        refilled.out(); // filled by nothing
        EXPECT_EQ(second.references, 1u);
    }
    EXPECT_EQ(second.references, 0u);
}

TEST(SelectedObject, PutsBackWhatItReplacedAndSelectsNothingForNoObject) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    const auto stock = GetStockObject(ANSI_FIXED_FONT);
    ASSERT_NE(stock, before);
    {
        const SelectedObject font(dc, stock);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), stock);
        {
            const SelectedObject none(dc, nullptr);
            EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), stock);
        }
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), stock);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
    DeleteDC(dc);
}

} // namespace
} // namespace pellmora::ui::win32
