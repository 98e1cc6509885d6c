/*
 * Reduces a name to its NFKC, case-folded comparison form.
 */
#include "platform/text/name_fold.h"

namespace text {

QString foldName(const QString& name) {
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

}  // namespace text
