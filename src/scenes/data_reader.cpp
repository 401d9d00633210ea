#include "scenes/data_reader.hpp"

#include <fstream>
#include <sstream>

namespace dl::data {

nlohmann::json LoadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw DataError(path.string() + ": cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(path.string() + ": not valid JSON (" + e.what() + ")");
    }
}

ObjectReader::ObjectReader(const nlohmann::json& object, std::string file, std::string path)
    : object_(object), file_(std::move(file)), path_(std::move(path)) {
    if (!object_.is_object())
        throw DataError(file_ + ": " + (path_.empty() ? "top level" : path_) +
                        ": expected an object");
}

std::string ObjectReader::PathOf(std::string_view field) const {
    return path_.empty() ? std::string(field) : path_ + "." + std::string(field);
}

void ObjectReader::Fail(std::string_view field, std::string_view expected) const {
    std::string got;
    if (auto it = object_.find(field); it != object_.end()) got = ", got " + it->dump();
    throw DataError(file_ + ": " + PathOf(field) + ": expected " + std::string(expected) + got);
}

const nlohmann::json* ObjectReader::Take(std::string_view field) {
    auto it = object_.find(field);
    if (it == object_.end()) return nullptr;
    used_.insert(std::string(field));
    return &*it;
}

void ObjectReader::Optional(std::string_view field, float& out) {
    if (const auto* v = Take(field)) {
        if (!v->is_number()) Fail(field, "a number");
        out = v->get<float>();
    }
}

void ObjectReader::Optional(std::string_view field, bool& out) {
    if (const auto* v = Take(field)) {
        if (!v->is_boolean()) Fail(field, "true or false");
        out = v->get<bool>();
    }
}

void ObjectReader::Optional(std::string_view field, int& out) {
    if (const auto* v = Take(field)) {
        if (!v->is_number_integer()) Fail(field, "a whole number");
        out = v->get<int>();
    }
}

void ObjectReader::Optional(std::string_view field, std::string& out) {
    if (const auto* v = Take(field)) {
        if (!v->is_string()) Fail(field, "a string");
        out = v->get<std::string>();
    }
}

const nlohmann::json* ObjectReader::Object(std::string_view field) {
    const auto* v = Take(field);
    if (v && !v->is_object()) Fail(field, "an object");
    return v;
}

const nlohmann::json* ObjectReader::Array(std::string_view field) {
    const auto* v = Take(field);
    if (v && !v->is_array()) Fail(field, "an array");
    return v;
}

void ObjectReader::Finish() const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        if (!used_.contains(it.key()))
            throw DataError(file_ + ": " + PathOf(it.key()) + ": unknown field");
    }
}

}  // namespace dl::data
