// Ties the tree, the list and the window's browsing handlers together.
#pragma once

class TForm5;
class TShellListView;

// Called by the list as the window creates it, right after the tree: from then on the list
// follows the tree, asks the window's filter about every item and reports its changes to the
// window's handlers.
void LinkBrowsing(TForm5& form, TShellListView& list);
