// The list at start-up: HYPERLINK.HYP of the program directory, or a new one if the user wants.
#pragma once

class CHyperLinkList;

// Loads the file into the empty list; when that fails, asks with message 12 and, on Yes, runs
// the full rebuild before any main window exists.
void OpenHyperLinks(CHyperLinkList& list);
