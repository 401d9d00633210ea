#pragma once
// What the menus take from the scene data (menus.json): the store links, the characters' names
// and prices, and the tips.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace dl::data {

struct CharacterData {
    std::string name;
    int price = 0;  // coins; 0 for the character owned from the start
};

struct MenuData {
    // The app's page on the store, and its maker's page. Web addresses only.
    std::string storePage;
    std::string developerPage;
    std::array<CharacterData, 8> characters{{{"Ash", 0},
                                             {"Blaze", 10000},
                                             {"Coral", 20000},
                                             {"Dune", 2500},
                                             {"Echo", 5000},
                                             {"Frost", 7500},
                                             {"Gale", 12000},
                                             {"Halo", 15000}}};
    std::vector<std::string> tips;
};

// Reads `file`; a field left out keeps its default. Throws DataError naming the file and field.
[[nodiscard]] MenuData LoadMenuData(const std::filesystem::path& file);

}  // namespace dl::data
