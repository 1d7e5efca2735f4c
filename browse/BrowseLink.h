// Ties the tree, the list and the window's browsing handlers together.
#pragma once

class TForm5;
class TShellListView;

// Called once by the window when its controls exist: from then on the list follows the tree,
// asks the window's filter about every item and reports its changes to the window's handlers.
void LinkBrowsing(TForm5& form, TShellListView& list);
