// The tabs of TabControl1, by index.
#pragma once

enum PanelTab { SingleFileTab = 0, MultipleFilesTab = 1, FoldersTab = 2 };
