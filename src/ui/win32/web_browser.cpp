// The system's web browser control (IWebBrowser2) embedded in the product page pane: a
// small OLE container site that places the control in place and hears its events.
#include "ui/win32/web_browser.h"

#include "platform/win32/wide.h"
#include "ui/win32/control.h"
#include "ui/win32/scoped_gdi.h"

#include <exdisp.h>
#include <exdispid.h>
#include <ocidl.h>
#include <oleidl.h>

#include <stdexcept>
#include <string>

namespace pellmora::ui::win32 {

namespace {

// One property of an automation object, read or set by its name.
HRESULT invokeByName(IDispatch* object, const wchar_t* name, WORD flags, DISPPARAMS& params,
                     VARIANT* result) {
    // Resolves the name to a DISPID, then makes the call, both in the user's default locale; a
    // failed lookup's HRESULT is returned unchanged.
    DISPID id = 0;
    // GetIDsOfNames takes a non-const array of names but only reads it.
    auto* names = const_cast<LPOLESTR>(name);
    HRESULT hr = object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                          nullptr);
}

// Reads a property that holds an object; a failed call or a value that is not an object gives an
// empty pointer.
ComPtr<IDispatch> getObject(IDispatch* object, const wchar_t* name) {
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    if (FAILED(invokeByName(object, name, DISPATCH_PROPERTYGET, none, &result))) return {};
    IDispatch* value = result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
    // The extra reference keeps the object alive after VariantClear releases the variant's own.
    if (value) value->AddRef();
    VariantClear(&result);
    return ComPtr<IDispatch>(value);
}

// COM interfaces have no virtual destructor: an object goes by Release, never by delete
// through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class SystemWebBrowser final : public WebBrowser,
                               public IOleClientSite,
                               public IOleInPlaceSite,
                               public IOleInPlaceFrame,
                               public IDispatch {
public:
    // Only records the parent pane; nothing is created until open.
    explicit SystemWebBrowser(HWND parent) : m_parent(parent) {}
    SystemWebBrowser(const SystemWebBrowser&) = delete;
    SystemWebBrowser& operator=(const SystemWebBrowser&) = delete;
    ~SystemWebBrowser() override { close(); }

    // Creates the control, makes this object its site, activates it in place over the parent's
    // client area and gets its IWebBrowser2. Any failure up to there returns false, and the
    // destructor releases what was made. Events are optional: without a connection point, open
    // still succeeds but DocumentComplete never fires.
    bool open() {
        if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                    m_object.out())))
            return false;
        // The site is set before DoVerb so the control can ask it for its window and context while
        // activating.
        m_object->SetClientSite(static_cast<IOleClientSite*>(this));
        RECT r;
        GetClientRect(m_parent, &r);
        if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                                    static_cast<IOleClientSite*>(this), 0, m_parent, &r)) ||
            FAILED(m_object->QueryInterface(IID_IWebBrowser2, m_browser.out())))
            return false;
        ComPtr<IConnectionPointContainer> points;
        if (SUCCEEDED(m_object->QueryInterface(IID_IConnectionPointContainer, points.out())) &&
            SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_events.put())))
            m_events->Advise(static_cast<IDispatch*>(this), &m_cookie);
        return true;
    }

    void Navigate(std::string_view url) override {
        // A URL that does not convert gives an empty address.
        const auto wide = platform::win32::toUtf16(url);
        BSTR address = SysAllocString(wide ? wide->c_str() : L"");
        // The flags, target frame, post data and headers are all passed as VT_EMPTY.
        VARIANT empty;
        VariantInit(&empty);
        const HRESULT hr = m_browser->Navigate(address, &empty, &empty, &empty, &empty);
        SysFreeString(address);
        // A failed navigation throws, with the system's text for the HRESULT.
        if (FAILED(hr))
            throw std::runtime_error(platform::win32::systemText(static_cast<unsigned long>(hr)));
    }

    bool Busy() override {
        VARIANT_BOOL busy = VARIANT_FALSE;
        // A failed query counts as not busy.
        return SUCCEEDED(m_browser->get_Busy(&busy)) && busy != VARIANT_FALSE;
    }

    void setPageScroll(bool on) override {
        // Late-bound, as the page's objects are: the control's "Document", its "body",
        // and the body's "Scroll". A document without a body (no HTML page) is skipped.
        const ComPtr<IDispatch> document = getObject(m_browser.get(), L"Document");
        const ComPtr<IDispatch> body =
            document ? getObject(document.get(), L"body") : ComPtr<IDispatch>();
        if (body) {
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_BSTR;
            // The values of the body's scroll attribute: "auto" scrolls as needed, "no" hides the
            // scroll bars.
            value.bstrVal = SysAllocString(on ? L"auto" : L"no");
            DISPID named = DISPID_PROPERTYPUT;
            // One argument, named DISPID_PROPERTYPUT as a property put requires. The result is
            // ignored, and VariantClear frees the BSTR.
            DISPPARAMS params{&value, &named, 1, 1};
            invokeByName(body.get(), L"Scroll", DISPATCH_PROPERTYPUT, params, nullptr);
            VariantClear(&value);
        }
    }

    void setBounds(const RECT& bounds) override {
        // The bounds are kept even before the control exists, and the same rectangle serves as
        // both position and clip.
        m_bounds = bounds;
        ComPtr<IOleInPlaceObject> inPlace;
        if (m_object && SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject, inPlace.out())))
            inPlace->SetObjectRects(&m_bounds, &m_bounds);
    }

    // IUnknown: the object lives as long as the window's pointer to it.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // Each interface id maps to the base that implements it; DWebBrowserEvents2 is answered by
        // IDispatch, through which the events come.
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
            *out = static_cast<IDispatch*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Fixed counts: the unique_ptr alone decides the lifetime, so the control's references do not
    // keep this object alive. close must therefore detach the events and the site before deletion.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    // There is no container to offer.
    STDMETHODIMP GetContainer(IOleContainer** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (of both the site and the frame)
    STDMETHODIMP GetWindow(HWND* out) override {
        *out = m_parent;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // The control is placed over the whole of the parent's client area. It gets no document
    // window, the root window as its frame, and no accelerators.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                  LPRECT position, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) override {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        *document = nullptr;
        GetClientRect(m_parent, position);
        *clip = *position;
        info->fMDIApp = FALSE;
        info->hwndFrame = GetAncestor(m_parent, GA_ROOT);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    // A rectangle the control asks for is applied at once.
    STDMETHODIMP OnPosRectChange(LPCRECT rect) override {
        setBounds(*rect);
        return S_OK;
    }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no menus, tools or status of ours.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE: no keystroke is taken as an accelerator here.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDispatch: the control's events.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        // Only DocumentComplete is acted on; every other event, and a missing handler, just
        // returns S_OK.
        if (id != DISPID_DOCUMENTCOMPLETE || !DocumentComplete) return S_OK;
        // Nothing may escape into the control: an error goes to the window's display.
        try {
            DocumentComplete();
        } catch (const std::exception& error) {
            showEscapedError(error);
        }
        return S_OK;
    }

private:
    // The event sink is unadvised first, so no event arrives during teardown. Close and then
    // SetClientSite(nullptr) drop the control's pointer to this site before the object goes. A
    // second call finds every member reset and does nothing.
    void close() {
        if (m_events) {
            m_events->Unadvise(m_cookie);
            m_events.reset();
        }
        m_browser.reset();
        if (m_object) {
            m_object->Close(OLECLOSE_NOSAVE);
            m_object->SetClientSite(nullptr);
            m_object.reset();
        }
    }

    HWND m_parent;
    RECT m_bounds{};
    ComPtr<IOleObject> m_object;
    ComPtr<IWebBrowser2> m_browser;
    ComPtr<IConnectionPoint> m_events;
    DWORD m_cookie = 0;
};
#pragma GCC diagnostic pop

} // namespace

// Returns null when the control cannot be created or activated; the window then runs without a
// browser.
std::unique_ptr<WebBrowser> createSystemWebBrowser(HWND parent) {
    auto browser = std::make_unique<SystemWebBrowser>(parent);
    if (!browser->open()) return nullptr;
    return browser;
}

} // namespace pellmora::ui::win32
