// A download in the browser: the bytes as a Blob, saved through a link clicked from the script.
#include <emscripten.h>

#include <string>

#include "platform/services/download.hpp"

namespace dl::services {

namespace {

// 1 when the download was started.
EM_JS(int, dl_web_offer_download, (const char* name, const char* bytes, int size), {
    if (typeof document == 'undefined' || typeof Blob == 'undefined') return 0;
    try {
        var data = HEAPU8.slice(bytes, bytes + size);
        var url = URL.createObjectURL(new Blob([data], {
            type:
                'application/octet-stream'
        }));
        var link = document.createElement('a');
        link.href = url;
        link.download = UTF8ToString(name);
        link.style.display = 'none';
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        setTimeout(
            function() { URL.revokeObjectURL(url); }, 10000);
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

bool OfferDownload(std::string_view fileName, std::string_view bytes, std::string* why) {
    const std::string name(fileName);
    if (dl_web_offer_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 1)
        return true;
    if (why) *why = "the page could not start a download";
    return false;
}

}  // namespace dl::services
