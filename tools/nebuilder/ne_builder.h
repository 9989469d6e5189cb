// Builds NE module files byte by byte with chosen tables, for tests of everything that reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kettrix::testing {

// Little-endian bytes, for tests that patch a built file.
std::string Word(std::uint16_t value);
std::string Dword(std::uint32_t value);

// A type or resource identifier: a number (stored with bit 15 set) or a name.
struct NeId {
    static NeId Number(std::uint16_t value) { return NeId{value, {}}; }
    static NeId Name(std::string text) { return NeId{std::nullopt, std::move(text)}; }

    std::optional<std::uint16_t> number;
    std::string name;
};

// NE header fields a test may overwrite to damage a file (offsets from the header's start).
enum class NeField : std::uint16_t {
    EntryTable = 0x04,
    EntryTableSize = 0x06,
    SegmentCount = 0x1C,
    ModuleRefCount = 0x1E,
    SegmentTable = 0x22,
    ResourceTable = 0x24,
    ResidentNames = 0x26,
    ModuleRefs = 0x28,
    ImportedNames = 0x2A,
};

// File offsets of the parts of a built module.
struct NeLayout {
    std::uint32_t neHeader = 0;
    std::uint32_t segmentTable = 0;
    std::uint32_t resourceTable = 0; // equals residentNames when there are no resources
    std::uint32_t residentNames = 0;
    std::uint32_t moduleRefs = 0;
    std::uint32_t importedNames = 0;
    std::uint32_t entryTable = 0;
    std::uint32_t nonResidentNames = 0;
    std::uint32_t tablesEnd = 0; // just past the non-resident names, the last table
    std::uint32_t data = 0;      // segment and resource data, then the trailer
    std::uint32_t size = 0;
};

// A Windows NE module: DOS header, NE header at 0x40 and the tables in the usual linker order
// (segments, resources, resident names, module references, imported names, entry table,
// non-resident names), then segment data, resource data and the trailer. Texts are bytes, so a
// name may carry NULs; a text longer than 255 bytes throws std::invalid_argument.
class NeBuilder {
public:
    NeBuilder& Module(std::string name);      // first resident name, ordinal 0
    NeBuilder& Description(std::string text); // first non-resident name, ordinal 0
    NeBuilder& ResidentName(std::string name, std::uint16_t ordinal);
    NeBuilder& NonResidentName(std::string name, std::uint16_t ordinal);

    // A module reference naming `name`; a name imported before shares its imported-names entry,
    // as linkers store it, so Import("A").Import("B").Import("A") gives offsets 1, 3, 1.
    NeBuilder& Import(std::string name);
    // A module reference to an explicit offset in the imported-names table.
    NeBuilder& ModuleReference(std::uint16_t nameOffset);
    // Replaces the imported-names table that Import() builds with these bytes.
    NeBuilder& ImportedNamesTable(std::string bytes);

    NeBuilder& Resource(NeId type, NeId id, std::string data = {});
    NeBuilder& Segment(std::string data = {}, std::uint16_t flags = 0);
    NeBuilder& EntryTable(std::string bytes); // default: one zero byte, no entries
    NeBuilder& TargetOs(std::uint8_t os);     // default 2, Windows

    // Damage: where the NE header goes (default 0x40), header fields written after the layout,
    // the absolute offset of the non-resident names, bytes appended after everything.
    NeBuilder& NeHeaderAt(std::uint32_t offset);
    NeBuilder& Set(NeField field, std::uint16_t value);
    NeBuilder& NonResidentNamesAt(std::uint32_t offset);
    NeBuilder& Trailer(std::string bytes);

    NeLayout Layout() const;
    std::string Build() const;

private:
    struct Name {
        std::string text;
        std::uint16_t ordinal;
    };
    struct Resource_ {
        NeId type;
        NeId id;
        std::string data;
    };
    struct Segment_ {
        std::string data;
        std::uint16_t flags;
    };

    std::string ResidentTable() const;
    std::string NonResidentTable() const;
    std::string ModuleRefTable() const;
    std::string ImportedNames() const;
    std::string ResourceTable(std::uint32_t dataStart) const;
    std::string SegmentTable(std::uint32_t dataStart) const;
    std::string Data() const;

    std::optional<std::string> m_module;
    std::optional<std::string> m_description;
    std::vector<Name> m_resident;
    std::vector<Name> m_nonResident;
    std::vector<std::string> m_importNames; // distinct names, in first-import order
    std::vector<std::uint16_t> m_moduleRefs;
    std::optional<std::string> m_importedNamesTable;
    std::vector<Resource_> m_resources;
    std::vector<Segment_> m_segments;
    std::string m_entryTable = std::string(1, '\0');
    std::uint8_t m_targetOs = 2;
    std::uint32_t m_neHeader = 0x40;
    std::vector<std::pair<NeField, std::uint16_t>> m_overrides;
    std::optional<std::uint32_t> m_nonResidentAt;
    std::string m_trailer;
};

// An MZ program without an NE header: relocation table below 0x40, `size` bytes in all.
std::string PlainDosFile(std::size_t size = 128, std::uint16_t relocations = 0x1C);
// An MZ file whose new-header offset leads to another format's header ("PE\0\0", "LE").
std::string ForeignStubFile(std::string_view signature);

} // namespace kettrix::testing
