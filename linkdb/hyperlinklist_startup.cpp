// The start-up constructor of the list: load HYPERLINK.HYP, or offer to build a new list.
// It is linked only into the program, which also provides OfferNewList with the message box of
// string 12 and the full rebuild.
#include "linkdb/hyperlinklist.h"

CHyperLinkList::CHyperLinkList() : CHyperLinkList(EmptyList{}) {
    if (!Load()) {
        OfferNewList();
    }
}
