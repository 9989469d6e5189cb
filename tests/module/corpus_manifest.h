// The shared corpus of real NE modules (optional, outside the repository) and its MANIFEST.tsv:
// path, size, sha256, kind, reads, module, description, imports, source.
#pragma once

#include <cctype>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kettrix::testing {

struct ManifestRow {
    std::string path; // relative to the corpus folder
    std::string kind; // genuine or malformed
    std::string module;
    std::string description;
    std::string imports; // blank-separated, in module-reference order
};

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

// The rows of the manifest; none when there is no shared corpus.
inline std::vector<ManifestRow> Manifest() {
    std::ifstream in(std::string(KETTRIX_CORPUS_DIR) + "/MANIFEST.tsv");
    std::vector<ManifestRow> rows;
    std::string line;
    std::getline(in, line); // column names
    while (std::getline(in, line)) {
        const auto fields = SplitTabs(line);
        if (fields.size() >= 8) {
            rows.push_back({fields[0], fields[3], fields[5], fields[6], fields[7]});
        }
    }
    return rows;
}

// A test case name from a file's position and name: "12_GDI_EXE".
inline std::string CaseName(std::size_t index, const std::string& path) {
    std::string name = std::to_string(index) + "_";
    for (const char c : path.substr(path.find_last_of('/') + 1)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

} // namespace kettrix::testing
