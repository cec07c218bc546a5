#include "findings/library_identity.h"

#include "glide2x_version.h"

// Every build of this library names itself in its version information, which
// no Glide runtime carries.
LibraryIdentity identifyLibrary(const VersionInfo& version) {
    if (version.found && version.productName == GLIDE2X_PRODUCT_NAME &&
        version.originalFilename == GLIDE2X_LIBRARY_FILE_NAME) {
        return {true, "its version information names it \"" GLIDE2X_PRODUCT_NAME "\", version " +
                          version.fileVersionText};
    }
    return {false, ""};
}
