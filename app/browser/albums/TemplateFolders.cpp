/*
 * Maps each label kind, and for jackets each layout, to the template sub-folders of its faces.
 */
#include "app/browser/albums/TemplateFolders.h"

#include "app/res/resource.h"

const TEMPLATE_FOLDER TemplateFolders[kTemplateFolderCount] = {
    {IDS_GROUP_LABEL, 0, "Circle", ""},
    {IDS_GROUP_JACKET, IDS_JACKET_STANDARD, "Square", "Square"},
    {IDS_GROUP_JACKET, IDS_JACKET_BACK_COVER, "Square", "Rectangle"},
    {IDS_GROUP_JACKET, IDS_JACKET_DOUBLE_FOLD, "W_Square", ""},
};
