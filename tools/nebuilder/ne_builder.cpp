// NE module files for tests, laid out as a linker would and damaged on request.
#include "tools/nebuilder/ne_builder.h"

#include <algorithm>
#include <stdexcept>

namespace kettrix::testing {
namespace {

// Collects the parts of a module through chained setters and renders them to bytes on demand.
// Build() asks Layout() for the file offsets, and both call the same table methods: Layout() for
// their sizes, Build() for their bytes. A table's length must therefore not depend on the offsets
// passed to it. Nothing rendered is kept, so Build() can be repeated and reflects the setters
// called so far. Requested damage goes into the header after the computed values, while the tables
// stay where the layout put them.
constexpr std::uint32_t kDosHeaderSize = 0x40;
constexpr std::uint32_t kNeHeaderSize = 0x40;
constexpr unsigned kAlignShift = 4; // segment and resource data in 16-byte units
constexpr std::uint16_t kIntegerId = 0x8000;

// A length byte, then the text: "GDI" becomes 03 and its three letters. One byte counts to 255 at
// most, hence the limit; an empty text gives a single zero byte.
std::string Counted(const std::string& text) {
    if (text.size() > 255) {
        throw std::invalid_argument("NE name longer than 255 bytes");
    }
    return static_cast<char>(text.size()) + text;
}

// Overwrites in place and grows the buffer with zeros only when the value reaches past its end, so
// parts can be put at absolute offsets without filling the gaps first.
void Put(std::string& bytes, std::size_t offset, std::string_view value) {
    if (bytes.size() < offset + value.size()) {
        bytes.resize(offset + value.size(), '\0');
    }
    bytes.replace(offset, value.size(), value);
}

// Rounds up to the next multiple of 16 and leaves exact multiples alone: 0 stays 0, 1 gives 16, 16
// stays 16, 17 gives 32.
std::uint32_t Aligned(std::uint32_t offset) {
    const std::uint32_t unit = 1u << kAlignShift;
    return (offset + unit - 1) / unit * unit;
}

// The first name, when set, gets ordinal 0 and precedes the others. The closing zero byte reads as
// a name of length 0 and ends the table, so a table without names is still one byte long.
std::string NameTable(const std::optional<std::string>& first, const auto& rest) {
    std::string table;
    if (first) {
        table += Counted(*first) + Word(0);
    }
    for (const auto& name : rest) {
        table += Counted(name.text) + Word(name.ordinal);
    }
    return table + '\0';
}

} // namespace

// Low byte first: 0x030A becomes 0A 03. The braces make a string of exactly these two characters,
// zeros included.
std::string Word(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Dword(std::uint32_t value) {
    return Word(static_cast<std::uint16_t>(value & 0xFFFF)) +
           Word(static_cast<std::uint16_t>(value >> 16));
}

NeBuilder& NeBuilder::Module(std::string name) {
    m_module = std::move(name);
    return *this;
}

NeBuilder& NeBuilder::Description(std::string text) {
    m_description = std::move(text);
    return *this;
}

NeBuilder& NeBuilder::ResidentName(std::string name, std::uint16_t ordinal) {
    m_resident.push_back({std::move(name), ordinal});
    return *this;
}

NeBuilder& NeBuilder::NonResidentName(std::string name, std::uint16_t ordinal) {
    m_nonResident.push_back({std::move(name), ordinal});
    return *this;
}

// Finds the name's offset by adding up the counted names before it: after "KERNEL" at 1, which
// takes 7 bytes, "GDI" lands at 8. The match is exact, so a different case makes a new entry. A
// repeated name still adds a module reference.
NeBuilder& NeBuilder::Import(std::string name) {
    std::uint16_t offset = 1; // offset 0 holds the empty name that opens the table
    for (const std::string& known : m_importNames) {
        if (known == name) {
            return ModuleReference(offset);
        }
        offset = static_cast<std::uint16_t>(offset + Counted(known).size());
    }
    // Called only for its length check: a name that is too long throws here, before the list has
    // changed.
    Counted(name);
    m_importNames.push_back(std::move(name));
    return ModuleReference(offset);
}

NeBuilder& NeBuilder::ModuleReference(std::uint16_t nameOffset) {
    m_moduleRefs.push_back(nameOffset);
    return *this;
}

// Offsets already or later recorded by Import() still count from the names it collected, not from
// these bytes.
NeBuilder& NeBuilder::ImportedNamesTable(std::string bytes) {
    m_importedNamesTable = std::move(bytes);
    return *this;
}

NeBuilder& NeBuilder::Resource(NeId type, NeId id, std::string data) {
    m_resources.push_back({std::move(type), std::move(id), std::move(data)});
    return *this;
}

NeBuilder& NeBuilder::Segment(std::string data, std::uint16_t flags) {
    m_segments.push_back({std::move(data), flags});
    return *this;
}

NeBuilder& NeBuilder::EntryTable(std::string bytes) {
    m_entryTable = std::move(bytes);
    return *this;
}

NeBuilder& NeBuilder::TargetOs(std::uint8_t os) {
    m_targetOs = os;
    return *this;
}

NeBuilder& NeBuilder::NeHeaderAt(std::uint32_t offset) {
    m_neHeader = offset;
    return *this;
}

// Overrides are kept in call order, so the last one for a field wins. Layout() does not see them
// and goes on giving the real positions.
NeBuilder& NeBuilder::Set(NeField field, std::uint16_t value) {
    m_overrides.emplace_back(field, value);
    return *this;
}

// Changes only the offset in the header; the table itself stays where Layout() places it.
NeBuilder& NeBuilder::NonResidentNamesAt(std::uint32_t offset) {
    m_nonResidentAt = offset;
    return *this;
}

NeBuilder& NeBuilder::Trailer(std::string bytes) {
    m_trailer = std::move(bytes);
    return *this;
}

std::string NeBuilder::ResidentTable() const {
    return NameTable(m_module, m_resident);
}

std::string NeBuilder::NonResidentTable() const {
    return NameTable(m_description, m_nonResident);
}

// Two bytes per reference and no end mark; the header's count tells a reader where to stop.
std::string NeBuilder::ModuleRefTable() const {
    std::string table;
    for (const std::uint16_t offset : m_moduleRefs) {
        table += Word(offset);
    }
    return table;
}

std::string NeBuilder::ImportedNames() const {
    if (m_importedNamesTable) {
        return *m_importedNamesTable;
    }
    // The opening zero byte is the empty name at offset 0; Import() relies on it when it starts
    // counting at 1.
    std::string table(1, '\0');
    for (const std::string& name : m_importNames) {
        table += Counted(name);
    }
    return table;
}

std::string NeBuilder::SegmentTable(std::uint32_t dataStart) const {
    std::string table;
    std::uint32_t at = dataStart;
    for (const Segment_& segment : m_segments) {
        const auto length = static_cast<std::uint16_t>(segment.data.size());
        // Eight bytes per segment, as Layout() assumes. The position is in 16-byte units, so data
        // at 0x150 is stored as 0x15; an empty segment stores 0, which in the NE format means it
        // has no data in the file.
        table += Word(length ? static_cast<std::uint16_t>(at >> kAlignShift) : 0) + Word(length) +
                 Word(segment.flags) + Word(length);
        at = Aligned(at + length);
    }
    return table;
}

// Shift count, type records with their entries, the zero type ID, then the names.
std::string NeBuilder::ResourceTable(std::uint32_t dataStart) const {
    // Without resources even the shift count is left out, so the table takes no room.
    if (m_resources.empty()) {
        return {};
    }
    // Distinct types in order of first use. The pointers lead into m_resources, which this const
    // method leaves unchanged.
    std::vector<const NeId*> types;
    for (const Resource_& resource : m_resources) {
        const bool known = std::any_of(types.begin(), types.end(), [&](const NeId* type) {
            return type->number == resource.type.number && type->name == resource.type.name;
        });
        if (!known) {
            types.push_back(&resource.type);
        }
    }
    // The names follow all records, so the records' full size must be known before the first name
    // offset is given out. One type with two resources takes 4 + 8 + 2 * 12 = 36 bytes, and its
    // first name starts at 36.
    std::size_t fixedSize = 2 + 2;
    for (const NeId* type : types) {
        fixedSize += 8;
        for (const Resource_& resource : m_resources) {
            if (resource.type.number == type->number && resource.type.name == type->name) {
                fixedSize += 12;
            }
        }
    }
    std::string names;
    // A number gets bit 15 set, so 16 becomes 0x8010. A name is appended to the names, and its
    // offset from the table's start is returned; a name used twice is stored twice.
    auto idField = [&](const NeId& id) {
        if (id.number) {
            return static_cast<std::uint16_t>(*id.number | kIntegerId);
        }
        const auto offset = static_cast<std::uint16_t>(fixedSize + names.size());
        names += Counted(id.name);
        return offset;
    };
    std::string table = Word(kAlignShift);
    std::uint32_t at = dataStart;
    for (const NeId* type : types) {
        std::string entries;
        std::uint16_t count = 0;
        for (const Resource_& resource : m_resources) {
            if (resource.type.number != type->number || resource.type.name != type->name) {
                continue;
            }
            // The length is stored in whole units, so 20 bytes count as 2 and a reader gets the
            // padding too.
            const auto units = static_cast<std::uint16_t>(
                Aligned(static_cast<std::uint32_t>(resource.data.size())) >> kAlignShift);
            entries += Word(static_cast<std::uint16_t>(at >> kAlignShift)) + Word(units) +
                       Word(0x0030) + Word(idField(resource.id)) + Word(0) + Word(0);
            at = Aligned(at + static_cast<std::uint32_t>(resource.data.size()));
            ++count;
        }
        // The type's ID is made after its entries, so a named type's text stands behind the names
        // of its resources.
        table += Word(idField(*type)) + Word(count) + Dword(0) + entries;
    }
    return table + Word(0) + names + '\0';
}

// Each part is padded to 16 bytes, the last one too, so a trailer starts on a unit boundary. Empty
// parts add nothing.
std::string NeBuilder::Data() const {
    std::string data;
    for (const Segment_& segment : m_segments) {
        data += segment.data;
        data.resize(Aligned(static_cast<std::uint32_t>(data.size())), '\0');
    }
    for (const Resource_& resource : m_resources) {
        data += resource.data;
        data.resize(Aligned(static_cast<std::uint32_t>(data.size())), '\0');
    }
    return data;
}

NeLayout NeBuilder::Layout() const {
    NeLayout layout;
    layout.neHeader = m_neHeader;
    layout.segmentTable = m_neHeader + kNeHeaderSize;
    layout.resourceTable = layout.segmentTable + static_cast<std::uint32_t>(8 * m_segments.size());
    // The data start does not matter here: positions are stored in fixed-width words, so 0 gives
    // the same size as the real one.
    layout.residentNames =
        layout.resourceTable + static_cast<std::uint32_t>(ResourceTable(0).size());
    layout.moduleRefs = layout.residentNames + static_cast<std::uint32_t>(ResidentTable().size());
    layout.importedNames = layout.moduleRefs + static_cast<std::uint32_t>(ModuleRefTable().size());
    layout.entryTable = layout.importedNames + static_cast<std::uint32_t>(ImportedNames().size());
    layout.nonResidentNames = layout.entryTable + static_cast<std::uint32_t>(m_entryTable.size());
    layout.tablesEnd =
        layout.nonResidentNames + static_cast<std::uint32_t>(NonResidentTable().size());
    // Data must start on a 16-byte boundary because the tables can only name whole units. An
    // untouched builder has its tables end at 0x84 and its data start at 0x90.
    layout.data = Aligned(layout.tablesEnd);
    layout.size = layout.data + static_cast<std::uint32_t>(Data().size() + m_trailer.size());
    return layout;
}

std::string NeBuilder::Build() const {
    const NeLayout layout = Layout();
    std::string file(kDosHeaderSize, '\0');
    Put(file, 0x00, "MZ");
    Put(file, 0x18, Word(0x40)); // relocations at 0x40: a new-style executable
    Put(file, 0x3C, Dword(m_neHeader));

    // Table offsets in the header count from the NE header: a segment table at 0x80 with the
    // header at 0x40 is stored as 0x40.
    auto relative = [&](std::uint32_t offset) {
        return Word(static_cast<std::uint16_t>(offset - layout.neHeader));
    };
    std::string header(kNeHeaderSize, '\0');
    Put(header, 0x00, "NE");
    Put(header, 0x02, "\x05\x01"); // linker version
    Put(header, 0x04, relative(layout.entryTable));
    Put(header, 0x06, Word(static_cast<std::uint16_t>(m_entryTable.size())));
    Put(header, 0x1C, Word(static_cast<std::uint16_t>(m_segments.size())));
    Put(header, 0x1E, Word(static_cast<std::uint16_t>(m_moduleRefs.size())));
    Put(header, 0x20, Word(static_cast<std::uint16_t>(NonResidentTable().size())));
    Put(header, 0x22, relative(layout.segmentTable));
    Put(header, 0x24, relative(layout.resourceTable));
    Put(header, 0x26, relative(layout.residentNames));
    Put(header, 0x28, relative(layout.moduleRefs));
    Put(header, 0x2A, relative(layout.importedNames));
    // Unlike the other table offsets, this one counts from the start of the file, and so takes
    // four bytes.
    Put(header, 0x2C, Dword(m_nonResidentAt.value_or(layout.nonResidentNames)));
    Put(header, 0x32, Word(kAlignShift));
    Put(header, 0x36, std::string(1, static_cast<char>(m_targetOs)));
    Put(header, 0x3E, Word(0x030A)); // expected Windows version 3.10
    // Must follow the computed fields, which would otherwise overwrite the requested values.
    for (const auto& [field, value] : m_overrides) {
        Put(header, static_cast<std::size_t>(field), Word(value));
    }

    Put(file, layout.neHeader, header);
    Put(file, layout.segmentTable, SegmentTable(layout.data));
    // Resource data follows the segments, so this steps over them with the same rounding as
    // Data().
    std::uint32_t resourceData = layout.data;
    for (const Segment_& segment : m_segments) {
        resourceData = Aligned(resourceData + static_cast<std::uint32_t>(segment.data.size()));
    }
    Put(file, layout.resourceTable, ResourceTable(resourceData));
    Put(file, layout.residentNames, ResidentTable());
    Put(file, layout.moduleRefs, ModuleRefTable());
    Put(file, layout.importedNames, ImportedNames());
    Put(file, layout.entryTable, m_entryTable);
    Put(file, layout.nonResidentNames, NonResidentTable());
    // Fills the gap between the last table and the data with zeros, so that Data() begins exactly
    // at layout.data.
    file.resize(layout.data, '\0');
    return file + Data() + m_trailer;
}

std::string PlainDosFile(std::size_t size, std::uint16_t relocations) {
    std::string file(std::max<std::size_t>(size, 2), '\0');
    Put(file, 0x00, "MZ");
    // The relocation offset takes bytes 0x18 and 0x19, so a shorter file goes without it.
    if (size >= 0x1A) {
        Put(file, 0x18, Word(relocations));
    }
    // Cuts the file back when fewer than two bytes were asked for: size 1 leaves "M", size 0
    // nothing.
    file.resize(size);
    return file;
}

// The signature stands at 0x80, where the field at 0x3C points, in a file of 0x180 bytes. Zeros
// follow it, so "PE" passed without its NULs gives the same bytes.
std::string ForeignStubFile(std::string_view signature) {
    std::string file(0x80, '\0');
    Put(file, 0x00, "MZ");
    Put(file, 0x18, Word(0x40));
    Put(file, 0x3C, Dword(0x80));
    Put(file, 0x80, signature);
    file.resize(0x80 + 0x100, '\0');
    return file;
}

} // namespace kettrix::testing
