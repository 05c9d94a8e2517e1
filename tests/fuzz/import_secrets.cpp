// The secrets of the absence import list from any bytes: the key file beside the list, and
// a stored password of the list (sealed, or scrambled by older versions). What the key file
// gives writes back and reads the same; a stored value either opens or gives nothing; what
// is sealed opens to the same password.
// Input: a stored value, NUL, a password; the whole input is also read as a key file.

#include "FuzzSupport.h"
#include "protocol/AbsenceImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    fuzz::dataFolder();
    const QByteArray all = fuzz::bytes(data, size);

    if (const std::optional<ImportKeyFile> key = ParseImportKeyFile(all)) {
        FUZZ_CHECK(!key->secret.isEmpty() && !key->secret.contains(u'\n'));
        // A salt that decodes to nothing leaves an empty line, which is no key file.
        if (!key->salt.isEmpty())
            FUZZ_CHECK(ParseImportKeyFile(ImportKeyFileBytes(*key)) == key);
    }

    // One key for the whole run: deriving it is slow on purpose.
    static ImportSecrets secrets(1234);
    const QList<QString> in = fuzz::parts(data, size, 2);
    const QString &stored = in[0], &password = in[1];
    secrets.Open(stored);
    const QString sealed = secrets.Seal(password);
    FUZZ_CHECK(password.isEmpty() == sealed.isEmpty());
    FUZZ_CHECK(secrets.Open(sealed) == password);
    return 0;
}
