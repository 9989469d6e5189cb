// CArchive: buffering, values, strings, the tagged object format, its numbering and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "platform/afx.h"
#include "tests/support/temp_machine.h"

namespace {

using kettrix::testing::TempMachine;

// Checks the archive format from both sides: Store writes through a CArchive and returns the raw
// file bytes, and Load puts given bytes in the file and reads them back. Two small classes supply
// the objects, one with a body and one without. The tests compare exact bytes, so they fix the
// layout as well as the round trip, and LoadError reduces a failed load to its cause and offset.
// The later tests cover the limits of numbering and of 16-bit lengths.
class CTestItem : public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override { return &classCTestItem; }
    // Both branches must list the members in the same order, because the archive stores only their
    // values, with no names or types to match them by.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_wValue << m_strName;
        } else {
            ar >> m_wValue >> m_strName;
        }
    }
    static const CRuntimeClass classCTestItem;

    WORD m_wValue = 0;
    CString m_strName;
};
// The 3 is the schema number, which appears as the bytes 03 00 after the new-class tag.
const CRuntimeClass CTestItem::classCTestItem{"CTestItem", 3, &AfxCreateObject<CTestItem>,
                                              &CObject::classCObject};

// Has no Serialize of its own and adds no body bytes, so in the archive an object of this class is
// nothing but its tag and class description.
class CTestOther : public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override { return &classCTestOther; }
    static const CRuntimeClass classCTestOther;
};
const CRuntimeClass CTestOther::classCTestOther{"CTestOther", 0, &AfxCreateObject<CTestOther>,
                                                &CObject::classCObject};

// Takes ints so that values from 0x80 up can be listed without a narrowing error, and builds the
// string byte by byte so that embedded zeros are kept.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Each test gets a fresh fixture and with it its own TempMachine, so no archive file is carried
// over from one test to the next.
class CArchiveTest : public ::testing::Test {
protected:
    static constexpr const char* kFile = "C:\\KETTRIX\\ARCHIVE.BIN";

    // The same file as kFile, seen from the host. Reading it this way checks what reached the disk
    // without going through CFile.
    std::filesystem::path Host() const { return machine.Host('C', "KETTRIX/ARCHIVE.BIN"); }
    std::string HostBytes() const {
        std::ifstream in(Host(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string Store(const std::function<void(CArchive&)>& write, int nBufSize = 512) {
        CFile file;
        EXPECT_TRUE(file.Open(kFile, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store, nBufSize);
        write(ar);
        // Closing the archive writes out what is still in its buffer, so it must come before the
        // file is closed and the bytes are read.
        ar.Close();
        file.Close();
        return HostBytes();
    }

    void Load(const std::string& bytes, const std::function<void(CArchive&)>& read) {
        machine.WriteFile('C', "KETTRIX/ARCHIVE.BIN", bytes);
        CFile file;
        // ASSERT_TRUE returns from Load on failure, so the callback never runs on a file that did
        // not open. This works only because Load returns void.
        ASSERT_TRUE(file.Open(kFile, CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        read(ar);
    }

    // The cause and offset of the error that loading one object of the requested class meets.
    std::pair<int, DWORD> LoadError(const std::string& bytes, const CRuntimeClass* pRequested,
                                    int nObjects = 1) {
        // Stays at none and 0 when all the objects load, so a caller can also use it to check for
        // success.
        std::pair<int, DWORD> result{CArchiveException::none, 0};
        Load(bytes, [&](CArchive& ar) {
            std::vector<std::unique_ptr<CObject>> loaded;
            try {
                for (int i = 0; i < nObjects; ++i) {
                    CObject* pOb = ar.ReadObject(pRequested);
                    if (ar.GetNextObjectNumber() > loaded.size() + 1) {
                        loaded.emplace_back(pOb);
                    }
                }
            } catch (const CArchiveException& e) {
                result = {e.m_cause, e.m_dwOffset};
            }
        });
        return result;
    }

    TempMachine machine;
};

TEST_F(CArchiveTest, ValuesAreLittleEndian) {
    const std::string bytes =
        Store([](CArchive& ar) { ar << BYTE{0xAB} << WORD{0x1234} << DWORD{0xDEADBEEF}; });
    // One, two and four bytes with no padding, low byte first: 0x1234 becomes 34 12.
    EXPECT_EQ(bytes, Bytes({0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE}));
    Load(bytes, [](CArchive& ar) {
        BYTE by = 0;
        WORD w = 0;
        DWORD dw = 0;
        ar >> by >> w >> dw;
        EXPECT_EQ(by, 0xAB);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(dw, 0xDEADBEEFu);
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
        // Reading past the end must throw, not quietly leave the variable as it was.
        EXPECT_THROW(ar >> by, CArchiveException);
    });
}

TEST_F(CArchiveTest, StringLengthTakesOneByteUpTo254AndThreeFrom255) {
    const struct {
        int length;
        // 0xFF marks the long form, so a length of 255 can no longer use one byte. The marker is
        // followed by the length as a WORD, low byte first: 300 is 0x012C and gives FF 2C 01.
        std::string prefix;
    } cases[] = {
        {0, Bytes({0x00})},
        {15, Bytes({0x0F})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {300, Bytes({0xFF, 0x2C, 0x01})},
        {0xFFFF, Bytes({0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // A character above 0x7F shows that string bytes pass through unconverted.
        const CString text('\xE9', c.length);
        const std::string bytes = Store([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(bytes, c.prefix + std::string(static_cast<std::size_t>(c.length), '\xE9'));
        Load(bytes, [&](CArchive& ar) {
            // The old content proves that loading replaces the string, also when the stored length
            // is 0.
            CString back("previous");
            ar >> back;
            EXPECT_EQ(back, text);
        });
    }
}

TEST_F(CArchiveTest, ReaderAcceptsTheLongLengthFormForShortStrings) {
    // The writer would store length 3 as the single byte 03; the reader must take FF 03 00 as
    // well.
    Load(Bytes({0xFF, 0x03, 0x00, 'A', 'B', 'C'}), [](CArchive& ar) {
        CString text;
        ar >> text;
        EXPECT_EQ(text, "ABC");
    });
}

TEST_F(CArchiveTest, StringCutShortIsEndOfDataAtItsBytes) {
    Load(Bytes({0x05, 'A', 'B'}), [](CArchive& ar) {
        CString text;
        try {
            ar >> text;
            FAIL() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
            // The length byte at 0 promises five characters and two follow. The offset names where
            // the characters start, not the length byte or the end of the data at 3.
            EXPECT_EQ(e.m_dwOffset, 1u);
        }
    });
}

TEST_F(CArchiveTest, WritesThroughA512ByteBuffer) {
    CFile file;
    ASSERT_TRUE(file.Open(kFile, CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    const std::string block(600, 'x');
    ar.Write(block.data(), 511);
    // 511 bytes leave one byte of the buffer free, so nothing has reached the file yet.
    EXPECT_EQ(HostBytes().size(), 0u);
    ar.Write(block.data(), 89);
    // 511 + 89 = 600: the first 512 go out as a full buffer and 88 stay behind until Close.
    // GetPosition counts the buffered bytes too.
    EXPECT_EQ(HostBytes().size(), 512u);
    EXPECT_EQ(ar.GetPosition(), 600u);
    ar.Close();
    EXPECT_EQ(HostBytes().size(), 600u);
}

TEST_F(CArchiveTest, ValuesAndStringsSurviveBufferBoundaries) {
    // With 16 bytes the longer strings, up to 39 characters, are larger than the whole buffer; 512
    // is the default size.
    for (int nBufSize : {16, 512}) {
        SCOPED_TRACE(nBufSize);
        const std::string bytes = Store(
            [](CArchive& ar) {
                // A record takes 4 + i % 40 bytes, so the changing lengths move the buffer
                // boundary to different places within the values and strings.
                for (int i = 0; i < 300; ++i) {
                    ar << static_cast<BYTE>(i) << static_cast<WORD>(i * 7)
                       << CString('a' + static_cast<char>(i % 26), i % 40);
                }
            },
            nBufSize);
        Load(bytes, [](CArchive& ar) {
            for (int i = 0; i < 300; ++i) {
                BYTE by = 0;
                WORD w = 0;
                CString text;
                ar >> by >> w >> text;
                // The BYTE wraps after 255, so i = 299 is stored and expected as 43.
                ASSERT_EQ(by, static_cast<BYTE>(i));
                ASSERT_EQ(w, static_cast<WORD>(i * 7));
                ASSERT_EQ(text, CString('a' + static_cast<char>(i % 26), i % 40));
            }
            EXPECT_EQ(ar.GetBytesLeft(), 0u);
        });
    }
}

TEST_F(CArchiveTest, ObjectsShareOneNumberingWithTheirClasses) {
    CTestItem first, second;
    first.m_wValue = 0x0102;
    first.m_strName = "A";
    second.m_wValue = 0x0304;
    CTestOther other;
    const std::string bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&first);  // class 1, object 2
        ar.WriteObject(&second); // object 3
        ar.WriteObject(&first);  // object 2 again
        ar.WriteObject(nullptr);
        ar.WriteObject(&other); // class 4, object 5
        ar.WriteObject(&other);
        // Two classes and three objects took the numbers 1 to 5. Repeated objects and the null
        // pointer take none.
        EXPECT_EQ(ar.GetNextObjectNumber(), 6u);
    });
    // FF FF announces a new class: schema, name length and name follow, then the object's body. 01
    // 80 is class number 1 with bit 0x8000 set, meaning another object of a known class. A plain
    // number such as 02 00 refers back to an object, and 00 00 is null.
    const std::string expected =
        Bytes({0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}) + "CTestItem" + Bytes({0x02, 0x01, 0x01}) +
        "A" + Bytes({0x01, 0x80, 0x04, 0x03, 0x00}) + Bytes({0x02, 0x00}) + Bytes({0x00, 0x00}) +
        Bytes({0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00}) + "CTestOther" + Bytes({0x05, 0x00});
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        std::unique_ptr<CObject> pFirst(ar.ReadObject(&CTestItem::classCTestItem));
        std::unique_ptr<CObject> pSecond(ar.ReadObject(&CTestItem::classCTestItem));
        ASSERT_TRUE(pFirst && pSecond);
        EXPECT_EQ(static_cast<CTestItem*>(pFirst.get())->m_wValue, 0x0102);
        EXPECT_EQ(static_cast<CTestItem*>(pFirst.get())->m_strName, "A");
        EXPECT_EQ(static_cast<CTestItem*>(pSecond.get())->m_wValue, 0x0304);
        // A repeated object comes back as the same pointer. It is only compared here, since a
        // second unique_ptr would delete the object twice.
        EXPECT_EQ(ar.ReadObject(&CTestItem::classCTestItem), pFirst.get());
        EXPECT_EQ(ar.ReadObject(&CTestItem::classCTestItem), nullptr);
        // A null requested class accepts whatever class is stored.
        std::unique_ptr<CObject> pOther(ar.ReadObject(nullptr));
        ASSERT_TRUE(pOther);
        EXPECT_TRUE(pOther->IsKindOf(&CTestOther::classCTestOther));
        EXPECT_EQ(ar.ReadObject(nullptr), pOther.get());
        EXPECT_EQ(ar.GetNextObjectNumber(), 6u);
    });
}

TEST_F(CArchiveTest, ANewObjectIsReadIntoTheOneGivenOnlyWhenItsClassIsStored) {
    CTestItem first, second;
    first.m_wValue = 0x0102;
    second.m_strName = "B";
    CTestOther other;
    const std::string bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&first);
        ar.WriteObject(&second);
        ar.WriteObject(&first);
        ar.WriteObject(nullptr);
        ar.WriteObject(&other);
    });
    // The last object is 16 bytes long: tag 2, schema 2, name length 2 and the 10 letters of
    // "CTestOther", with no body.
    const DWORD dwOtherTag = static_cast<DWORD>(bytes.size()) - 16;

    Load(bytes, [&](CArchive& ar) {
        // These live on the stack and ReadObject returns their addresses, so the results must not
        // be deleted.
        CTestItem intoFirst, intoSecond, unused;
        EXPECT_EQ(ar.ReadObject(&CTestItem::classCTestItem, intoFirst), &intoFirst);
        EXPECT_EQ(ar.ReadObject(&CTestItem::classCTestItem, intoSecond), &intoSecond);
        EXPECT_EQ(intoFirst.m_wValue, 0x0102);
        EXPECT_EQ(intoSecond.m_strName, "B");
        // An object met before and the null tag give what the other ReadObject gives.
        EXPECT_EQ(ar.ReadObject(&CTestItem::classCTestItem, unused), &intoFirst);
        EXPECT_EQ(ar.ReadObject(&CTestItem::classCTestItem, unused), nullptr);
        // Two back-reference tags of 2 bytes each have been consumed, which leaves the archive
        // exactly at the tag of the last object.
        EXPECT_EQ(ar.GetPosition(), dwOtherTag);
        try {
            ar.ReadObject(nullptr, unused);
            ADD_FAILURE() << "another class read into the item";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badClass);
            // The class is only known after its name has been read, yet the error points back to
            // the start of the tag.
            EXPECT_EQ(e.m_dwOffset, dwOtherTag);
        }
    });
}

TEST_F(CArchiveTest, FormatErrorsNameTheirCauseAndOffset) {
    const std::string item = Bytes({0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}) + "CTestItem" +
                             Bytes({0x07, 0x00, 0x00}); // 18 bytes: class 1, object 2
    // A well-formed description of a class that exists, so the case using it can fail only because
    // CTestItem was requested.
    const std::string other = Bytes({0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00}) + "CTestOther";
    const CRuntimeClass* pItem = &CTestItem::classCTestItem;
    // The offset names the field at fault: tag at 0, schema at 2, name length at 4, name at 6. A
    // name cut short counts as a bad class, not as the end of data. Cases starting with `item`
    // read one good object first, so their second tag lies at 18. In the last case 16 bytes leave
    // half of the WORD that starts at 15.
    const struct {
        const char* name;
        std::string bytes;
        int nObjects;
        int cause;
        DWORD offset;
    } cases[] = {
        {"empty", "", 1, CArchiveException::endOfFile, 0},
        {"half a tag", Bytes({0xFF}), 1, CArchiveException::endOfFile, 0},
        {"no name length", Bytes({0xFF, 0xFF, 0x03, 0x00}), 1, CArchiveException::endOfFile, 4},
        {"name of 64", Bytes({0xFF, 0xFF, 0x03, 0x00, 0x40, 0x00}) + std::string(64, 'A'), 1,
         CArchiveException::badClass, 4},
        {"name cut short", Bytes({0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}) + "CTestIte", 1,
         CArchiveException::badClass, 6},
        {"name in other case", Bytes({0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}) + "CTESTITEM", 1,
         CArchiveException::badClass, 6},
        {"unknown name", Bytes({0xFF, 0xFF, 0x03, 0x00, 0x05, 0x00}) + "CNone", 1,
         CArchiveException::badClass, 6},
        {"name with a NUL", Bytes({0xFF, 0xFF, 0x03, 0x00, 0x0A, 0x00}) + "CTestItem" + Bytes({0}),
         1, CArchiveException::badClass, 6},
        {"other schema", Bytes({0xFF, 0xFF, 0x04, 0x00, 0x09, 0x00}) + "CTestItem", 1,
         CArchiveException::badSchema, 2},
        {"unrequested class", other, 1, CArchiveException::badClass, 0},
        {"class number 0", Bytes({0x00, 0x80}), 1, CArchiveException::badIndex, 0},
        {"class never described", Bytes({0x01, 0x80}), 1, CArchiveException::badIndex, 0},
        {"object never read", Bytes({0x01, 0x00}), 1, CArchiveException::badIndex, 0},
        {"class number names an object", item + Bytes({0x02, 0x80}), 2, CArchiveException::badIndex,
         18},
        {"object number names a class", item + Bytes({0x01, 0x00}), 2, CArchiveException::badIndex,
         18},
        {"object number not yet given", item + Bytes({0x03, 0x00}), 2, CArchiveException::badIndex,
         18},
        {"body cut short", item.substr(0, 16), 1, CArchiveException::endOfFile, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [cause, offset] = LoadError(c.bytes, pItem, c.nObjects);
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST_F(CArchiveTest, NumberingEndsBelow0x7FFF) {
    // Separate objects are needed, because a repeated one would be stored as a back reference and
    // take no new number.
    std::vector<CTestItem> items(32765);
    const std::string bytes = Store([&](CArchive& ar) {
        for (std::size_t i = 0; i < 32764; ++i) {
            ar.WriteObject(&items[i]);
        }
        // One class and 32764 objects use the numbers 1 to 32765, so the next is 32766, 0x7FFE,
        // and that one is refused.
        EXPECT_EQ(ar.GetNextObjectNumber(), 0x7FFEu);
        const DWORD dwTag = ar.GetPosition();
        try {
            ar.WriteObject(&items.back());
            ADD_FAILURE() << "object 32766 was written";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
            EXPECT_EQ(ar.GetPosition(), dwTag + 2); // the tag is out, the body is not
        }
    });
    // One more item as the writer would store it: a reference to class 1, a zero WORD and an empty
    // string.
    const auto body = Bytes({0x01, 0x80, 0x00, 0x00, 0x00});
    // Reads just the complete objects; the lone tag left by the refused write stays unread at the
    // end.
    EXPECT_EQ(LoadError(bytes, &CTestItem::classCTestItem, 32764).first, CArchiveException::none);
    // Replaces that lone tag with a whole item, so that only the numbering can make the load fail.
    // The error then lies where the new tag starts, 2 bytes before the old end.
    const std::string oneMore = bytes.substr(0, bytes.size() - 2) + body;
    const auto [cause, offset] = LoadError(oneMore, &CTestItem::classCTestItem, 32765);
    EXPECT_EQ(cause, CArchiveException::badIndex);
    EXPECT_EQ(offset, bytes.size() - 2);
}

TEST_F(CArchiveTest, WordArrayIsACountAndItsEntries) {
    CWordArray words;
    words.Add(1);
    words.Add(0xBEEF);
    const std::string bytes = Store([&](CArchive& ar) { words.Serialize(ar); });
    // The count 2 as a WORD, then the entries, each low byte first.
    EXPECT_EQ(bytes, Bytes({0x02, 0x00, 0x01, 0x00, 0xEF, 0xBE}));
    Load(bytes, [](CArchive& ar) {
        CWordArray back;
        // The entry added beforehand must be gone after loading, which the size of 2 confirms.
        back.Add(9);
        back.Serialize(ar);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(back[1], 0xBEEF);
    });
    // The first WORD only moves the array away from offset 0. Its count of 3 at offset 2 needs six
    // bytes and four are left, so the error names the count's offset and the array stays empty.
    Load(Bytes({0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x02, 0x00}), [](CArchive& ar) {
        WORD w = 0;
        ar >> w;
        CWordArray back;
        try {
            back.Serialize(ar);
            FAIL() << "three entries read from four bytes";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
            EXPECT_EQ(e.m_dwOffset, 2u);
            EXPECT_EQ(back.GetSize(), 0);
        }
    });
}

TEST_F(CArchiveTest, LengthsBeyond16BitsAreNotStored) {
    CWordArray words;
    // 0x10000 is one more than a WORD can hold; cut to 16 bits it would be stored as 0.
    words.SetSize(0x10000);
    const CString text('x', 0x10000);
    Store([&](CArchive& ar) {
        EXPECT_THROW(words.Serialize(ar), CArchiveException);
        EXPECT_THROW(ar << text, CArchiveException);
        // Position 0 shows that the length is checked before anything is written, so a refused
        // value leaves no partial data behind.
        EXPECT_EQ(ar.GetPosition(), 0u);
    });
}

TEST(CRuntimeClassTest, FindsSerializableClassesByExactName) {
    EXPECT_EQ(CRuntimeClass::FromName("CTestItem"), &CTestItem::classCTestItem);
    EXPECT_EQ(CRuntimeClass::FromName("ctestitem"), nullptr);
    // CObject has a runtime class too, but it is not one that can be looked up by name for
    // loading.
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), nullptr);
    std::unique_ptr<CObject> pOb(CTestItem::classCTestItem.CreateObject());
    // IsKindOf accepts the object's own class and its base, but not a sibling that shares the
    // base.
    EXPECT_TRUE(pOb->IsKindOf(&CObject::classCObject));
    EXPECT_TRUE(pOb->IsKindOf(&CTestItem::classCTestItem));
    EXPECT_FALSE(pOb->IsKindOf(&CTestOther::classCTestOther));
}

} // namespace
