// The element array behind the framework's CObArray and CWordArray: positions 0 to size-1.
#pragma once

#include <cstddef>
#include <vector>

namespace kettrix::afx {

template <typename Element> class Array {
public:
    int GetSize() const { return static_cast<int>(m_elements.size()); }
    int GetUpperBound() const { return GetSize() - 1; }

    // New positions hold a zero element; a size of 0 releases the storage.
    void SetSize(int nNewSize) {
        if (nNewSize <= 0) {
            RemoveAll();
            return;
        }
        m_elements.resize(static_cast<std::size_t>(nNewSize), Element{});
    }
    void RemoveAll() { std::vector<Element>().swap(m_elements); }

    Element GetAt(int nIndex) const { return m_elements[Index(nIndex)]; }
    void SetAt(int nIndex, Element element) { m_elements[Index(nIndex)] = element; }
    Element& operator[](int nIndex) { return m_elements[Index(nIndex)]; }
    Element operator[](int nIndex) const { return m_elements[Index(nIndex)]; }

    // The elements in order, for reading or writing GetSize() of them at once.
    Element* GetData() { return m_elements.data(); }
    const Element* GetData() const { return m_elements.data(); }

    // Appends and returns the new element's position.
    int Add(Element element) {
        m_elements.push_back(element);
        return GetUpperBound();
    }

private:
    static std::size_t Index(int nIndex) { return static_cast<std::size_t>(nIndex); }

    std::vector<Element> m_elements;
};

} // namespace kettrix::afx
