// Opening addresses in the browser: a new tab, through window.open. The game asks during the
// frame after the tap, which browsers still count as part of the tap's gesture; where the popup
// blocker says no all the same, the address opens on the next touch or click instead.
#include <emscripten.h>

#include "platform/services/url_opener.hpp"

namespace dl::services {

namespace {

// 1 when the tab opened or will open on the next gesture.
EM_JS(int, dl_web_open_address, (const char* address), {
    var url = UTF8ToString(address);
    var open = function() {
        var tab = null;
        try {
            tab = window.open(url, '_blank');
        } catch (e) {
        }
        // The new page gets no handle back to the game's.
        if (tab) tab.opener = null;
        return tab;
    };
    if (open()) return 1;
    var retry = function() {
        document.removeEventListener('touchend', retry, true);
        document.removeEventListener('click', retry, true);
        open();
    };
    document.addEventListener('touchend', retry, true);
    document.addEventListener('click', retry, true);
    return 1;
});

class BrowserUrlOpener final : public UrlOpener {
  public:
    bool Open(std::string_view address) override {
        if (!IsWebAddress(address)) return false;
        const std::string url(address);
        return dl_web_open_address(url.c_str()) != 0;
    }
};

}  // namespace

std::unique_ptr<UrlOpener> MakeSystemUrlOpener() { return std::make_unique<BrowserUrlOpener>(); }

}  // namespace dl::services
