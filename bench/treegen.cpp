// Synthetic Windows trees: deterministic layout, module contents and names from one seed.
#include "bench/treegen.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/support/ne_builder.h"

namespace kettrix::bench {
namespace {

namespace fs = std::filesystem;
using kettrix::testing::NeBuilder;

// Imports that every Windows module has and that name no file with a library extension.
const char* const kCoreImports[] = {"KERNEL", "USER", "GDI"};
// Chosen by index with a random draw, so adding or moving an entry changes the tree a seed gives.
const char* const kOtherExtensions[] = {"TXT", "INI", "HLP", "BMP", "DAT", "WRI", "GRP"};

// Writes the shared libraries first, then one application after another until the summary's module
// count reaches the wanted number. All choices draw on one random sequence, so adding, removing or
// reordering a draw changes everything generated after it.
class Generator {
public:
    Generator(const fs::path& root, const TreeShape& shape)
        : m_root(root), m_spec(shape), m_random(shape.seed) {}

    TreeSummary Run() {
        // At least one, because SegmentData picks from the shared names without testing for an
        // empty list. 1000 modules give 166.
        const std::size_t nShared = std::max<std::size_t>(1, m_spec.modules / 6);
        MakeDir("WINDOWS");
        MakeDir("WINDOWS/SYSTEM");
        // All names exist before the first module is written, so a library can also import or
        // mention one written later.
        for (std::size_t i = 0; i < nShared; ++i) {
            m_shared.push_back(Name("SYS", i) + (Pick(8) == 0 ? ".VBX" : ".DLL"));
        }
        for (const std::string& name : m_shared) {
            WriteModule("WINDOWS/SYSTEM/" + name, {});
        }
        std::size_t nApp = 0;
        // Ends because each application writes at least its program, which raises the count.
        while (m_summary.modules < m_spec.modules) {
            WriteApplication(nApp++);
        }
        return m_summary;
    }

private:
    // A number from 0 to n - 1; n must not be 0. The standard fixes the output of mt19937 but not
    // that of the library's distributions, so the plain remainder keeps the sequence portable.
    std::size_t Pick(std::size_t n) { return m_random() % n; }

    // The remainder keeps the number at five digits, so a three-letter prefix gives eight
    // characters, as in SYS00012; numbers repeat after 100000.
    static std::string Name(const char* prefix, std::size_t n) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s%05zu", prefix, n % 100000);
        return buffer;
    }

    void MakeDir(const std::string& relative) {
        fs::create_directories(m_root / relative);
        ++m_summary.directories;
    }

    // The folder must exist already, since the stream creates none. A failed open also fails the
    // test after the write.
    void WriteBytes(const std::string& relative, const std::string& bytes) {
        std::ofstream out(m_root / relative, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + (m_root / relative).string());
        }
    }

    // An application folder under APPS\Gnn: its program, some libraries of its own, other files.
    void WriteApplication(std::size_t n) {
        const std::string dir = "APPS/G" + std::to_string(n / 50) + "/" + Name("APP", n);
        MakeDir(dir);
        std::vector<std::string> own;
        // The 1 reserves room for the program. With 997 of 1000 modules written and a draw of 3,
        // two libraries are taken and the program makes exactly 1000.
        for (std::size_t i = Pick(4); i > 0 && m_summary.modules + own.size() + 1 < m_spec.modules;
             --i) {
            // i runs from 1 to 3, so application 2 can own L00009 to L00011 and its neighbours'
            // numbers don't collide.
            own.push_back(Name("L", n * 4 + i) + ".DLL");
        }
        for (const std::string& name : own) {
            WriteModule(dir + "/" + name, {});
        }
        WriteModule(dir + "/" + Name("APP", n) + ".EXE", own);
        for (std::size_t i = 0; i < m_spec.otherFilesPerModule * (own.size() + 1); ++i) {
            WriteOtherFile(dir + "/" + Name("F", i) + "." +
                           kOtherExtensions[Pick(std::size(kOtherExtensions))]);
        }
    }

    void WriteOtherFile(const std::string& relative) {
        std::string bytes(64 + Pick(4096), '\0');
        for (char& b : bytes) {
            b = static_cast<char>(' ' + Pick(95));
        }
        if (Pick(10) == 0) {
            bytes.replace(0, 2, "MZ"); // a DOS program under another name costs nothing
        }
        WriteBytes(relative, bytes);
        ++m_summary.otherFiles;
    }

    // Imports of the core and of some shared and own libraries; the data holds random bytes with
    // library names embedded as a program loading them by name would, also as 16-bit text.
    void WriteModule(const std::string& relative, const std::vector<std::string>& own) {
        NeBuilder builder;
        const std::string file = relative.substr(relative.rfind('/') + 1);
        const std::string base = file.substr(0, file.find('.'));
        builder.Module(base).Description("Synthetic module " + base);
        for (const char* core : kCoreImports) {
            builder.Import(core);
        }
        // A draw that hits a VBX or the module itself is skipped, not repeated, so there may be
        // fewer imports than drawn.
        for (std::size_t i = Pick(4); i > 0 && !m_shared.empty(); --i) {
            const std::string& lib = m_shared[Pick(m_shared.size())];
            if (lib.ends_with(".DLL") && lib.substr(0, lib.size() - 4) != base) {
                builder.Import(lib.substr(0, lib.size() - 4));
            }
        }
        for (const std::string& lib : own) {
            builder.Import(lib.substr(0, lib.size() - 4));
        }
        builder.Segment(SegmentData(own));
        const std::string bytes = builder.Build();
        WriteBytes(relative, bytes);
        // Run and WriteApplication read this count to decide when to stop, so it rises only once
        // the file is written.
        ++m_summary.modules;
        m_summary.moduleBytes += bytes.size();
        m_summary.moduleFiles.push_back(m_root / relative);
    }

    std::string SegmentData(const std::vector<std::string>& own) {
        // From half to one and a half times the setting: 20000 gives 10000 to 30000 bytes. The + 1
        // keeps the draw valid for a setting of 0.
        std::string data(m_spec.moduleDataBytes / 2 + Pick(m_spec.moduleDataBytes + 1), '\0');
        for (char& b : data) {
            b = static_cast<char>(Pick(256));
        }
        for (std::size_t i = Pick(4); i > 0 && !data.empty(); --i) {
            std::string name = Pick(2) == 0 && !own.empty() ? own[Pick(own.size())]
                                                            : m_shared[Pick(m_shared.size())];
            std::string text = (Pick(2) == 0 ? "C:\\WINDOWS\\SYSTEM\\" : "") + name;
            if (Pick(3) == 0) {
                for (char& c : text) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
            }
            if (Pick(4) == 0) {
                std::string wide;
                for (const char c : text) {
                    // A zero byte after each character makes little-endian 16-bit text.
                    wide.push_back(c);
                    wide.push_back('\0');
                }
                text = wide;
            }
            // The spaces keep neighbouring random bytes from running into the name as further
            // letters.
            text = " " + text + " ";
            // Text that doesn't fit is dropped, and the strict comparison keeps Pick's argument
            // above 0. The replacement has equal length, so the data keeps its size, though a
            // later name may overwrite an earlier one.
            if (text.size() < data.size()) {
                data.replace(Pick(data.size() - text.size()), text.size(), text);
            }
        }
        return data;
    }

    fs::path m_root;
    TreeShape m_spec;
    std::mt19937 m_random;
    std::vector<std::string> m_shared;
    TreeSummary m_summary;
};

} // namespace

// Each call starts from the seed again. Files already under the root stay unless a generated one
// has the same path.
TreeSummary GenerateWindowsTree(const fs::path& driveRoot, const TreeShape& shape) {
    return Generator(driveRoot, shape).Run();
}

} // namespace kettrix::bench
