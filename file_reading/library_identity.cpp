#include "file_reading/library_identity.h"

#include "glide2x_version.h"
#include "texts/translated_text.h"

// Every build of this library names itself in its version information, which
// no Glide runtime carries.
LibraryIdentity identifyLibrary(const VersionInfo& version) {
    if (version.found && version.productName == GLIDE2X_PRODUCT_NAME &&
        version.originalFilename == GLIDE2X_LIBRARY_FILE_NAME) {
        return {true, translated(IDS_FIND_NAMES_THIS_LIBRARY, {GLIDE2X_PRODUCT_NAME, version.fileVersionText})};
    }
    return {false, ""};
}
