/*
 * Loads the menu data from JSON over the defaults already in MenuData, checking it on the way.
 * LoadMenuData opens each section that is present and hands it to ReadLinks or ReadCharacters, or
 * reads the tips itself. Both helpers take the fields they know, call Finish, and then check the
 * values.
 */
#include "scenes/menu_data.hpp"

#include "platform/services/url_opener.hpp"
#include "scenes/data_reader.hpp"

namespace dl::data {

namespace {

// Characters 1 and 2 are sold by the two fixed-price buttons.
constexpr int kFixedPrices[] = {0, 10000, 20000};

void ReadLinks(ObjectReader& r, MenuData& d) {
    r.Optional("storePage", d.storePage);
    r.Optional("developerPage", d.developerPage);
    r.Finish();
    // An empty address passes, since that is the default when the link is left out.
    if (!d.storePage.empty() && !services::IsWebAddress(d.storePage))
        r.Fail("storePage", "an http:// or https:// address");
    if (!d.developerPage.empty() && !services::IsWebAddress(d.developerPage))
        r.Fail("developerPage", "an http:// or https:// address");
}

void ReadCharacters(ObjectReader& r, const nlohmann::json& list, MenuData& d) {
    // The loop writes into a fixed array of 8 by list position, so the sizes must match before it
    // starts.
    if (list.size() != d.characters.size()) r.Fail("characters", "an array of 8 characters");
    for (std::size_t i = 0; i < list.size(); ++i) {
        ObjectReader c(list[i], r.file(), r.PathOf("characters") + "[" + std::to_string(i) + "]");
        CharacterData& out = d.characters[i];
        c.Optional("name", out.name);
        c.Optional("price", out.price, Range{0, 2147483647, false, "a price in coins"});
        c.Finish();
        if (out.name.empty() || out.name.size() > 16) c.Fail("name", "a name of 1 to 16 letters");
        // The range lets 0 through for every entry, so the position decides here: index 1 must
        // cost 10000, while index 3 may cost 2500 but not 0. A price left out is checked too, at
        // its default.
        if (i < std::size(kFixedPrices)) {
            if (out.price != kFixedPrices[i])
                c.Fail("price",
                       i == 0 ? "0: the first character is owned from the start"
                              : "the fixed-price button's " + std::to_string(kFixedPrices[i]));
        } else if (out.price <= 0) {
            c.Fail("price", "a price in coins, 1 or more");
        }
    }
}

}  // namespace

MenuData LoadMenuData(const std::filesystem::path& file) {
    MenuData d;
    const nlohmann::json root = LoadJsonFile(file);
    ObjectReader top(root, file.string(), "");
    if (const auto* links = top.Object("links")) {
        ObjectReader r(*links, file.string(), "links");
        ReadLinks(r, d);
    }
    if (const auto* list = top.Array("characters")) ReadCharacters(top, *list, d);
    if (const auto* tips = top.Array("tips")) {
        for (const auto& t : *tips) {
            if (!t.is_string() || t.get<std::string>().empty())
                top.Fail("tips", "an array of non-empty texts");
            d.tips.push_back(t.get<std::string>());
        }
    }
    top.Finish();
    return d;
}

}  // namespace dl::data
