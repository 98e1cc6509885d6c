/*
 * Implements the patient picker. iDspStart runs the patient search dialog modally and copies back
 * the chosen id, name and base number. The three name look-ups all go through lookUp, which calls
 * a replaceable loader that by default reads the patient record. iDspStart and each look-up catch
 * exceptions and turn them into the error text, so their callers see only return codes.
 */
#include "pickers/PatientPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <memory>

#include "foundation/error_trap.h"
#include "foundation/modDB.h"
#include "foundation/modSysIni.h"
#include "foundation/typRiyousha.h"
#include "pickers/PatientSearchDialog.h"
#include "pickers/pickers_common.h"
#include "platform/ui/modal.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace pickers {
namespace {
// The patient-record loader of the library, unless a test puts another in its place.
bool loadNameFromRecord(int32_t nCode, QString& cName) {
    typRiyousha rec;
    if (!modDB::bGetRiyoushaRec(nCode, rec)) return false;
    cName = rec.cName;
    return true;
}
PatientNameLoader g_nameLoader = loadNameFromRecord;
}  // namespace
void setPatientNameLoader(PatientNameLoader loader) {
    // An empty loader puts the record loader back instead of leaving g_nameLoader empty.
    g_nameLoader = loader ? std::move(loader) : PatientNameLoader(loadNameFromRecord);
}

int16_t PatientPicker::iDspStart() {
    try {
        auto dialog = std::make_unique<frm患者検索>();
        // The current selection is passed in so the dialog can position on it; when init fails,
        // the dialog's error text is copied and the dialog is not shown.
        if (dialog->iInit(m_nSeledCD) != 0) {
            m_csErrStr = dialog->CsErrStr();
            return -1;
        }
        ui::showModal(dialog.get());
        // End code 1 means a row was chosen; any other end code returns 1 and leaves the earlier
        // selection as it was.
        if (dialog->nFmEndCode == 1) {
            dialog->vGetSeledInf(m_nSeledCD, m_csSeledName, m_iArea);
            return 0;
        }
        return 1;
    } catch (...) {
        m_csErrStr = errtrap::parenForm(errtrap::caught());
        return -1;
    }
}

bool PatientPicker::lookUp(int32_t nCode, QString& name) {
    QString raw;
    // A loader that reports false means no such patient: false is returned and name is untouched;
    // otherwise the raw name goes through csCutAtNull and vb::Trim.
    if (!pickers::g_nameLoader || !pickers::g_nameLoader(nCode, raw)) return false;
    name = vb::Trim(modSysIni::csCutAtNull(raw));
    return true;
}

namespace {
// A caller that hands over no control gets the run-time error of a missing object, not a crash.
void requireControl(const QWidget* Ctrl) {
    if (!Ctrl) throw vb::RuntimeError(vb::err::ObjectNotSet, vb::describe(vb::err::ObjectNotSet));
}
}  // namespace

int16_t PatientPicker::iSetRiyouName(int32_t nCode, QLabel* Ctrl) {
    try {
        requireControl(Ctrl);
        // Clearing before the look-up leaves the label empty when the patient is not found or the
        // loader throws.
        Ctrl->clear();
        QString name;
        if (!lookUp(nCode, name)) return -1;
        Ctrl->setText(name);
        return 0;
    } catch (...) {
        m_csErrStr = errtrap::parenForm(errtrap::caught());
        return -1;
    }
}

QString PatientPicker::csSetRiyouName_Text(int32_t nCode) {
    try {
        QString name;
        // Not found and failure both return an empty string; only a failure sets the error text.
        if (!lookUp(nCode, name)) return QString();
        return name;
    } catch (...) {
        m_csErrStr = errtrap::parenForm(errtrap::caught());
        return QString();
    }
}

int16_t PatientPicker::iSetRiyouName2(int32_t nCode, QWidget* Ctrl) {
    try {
        requireControl(Ctrl);
        // The control's default property: text for line edits and text boxes.
        auto setText = [Ctrl](const QString& text) {
            if (auto* e = qobject_cast<QLineEdit*>(Ctrl))
                e->setText(text);
            else if (auto* t = qobject_cast<QTextEdit*>(Ctrl))
                t->setPlainText(text);
            else if (auto* l = qobject_cast<QLabel*>(Ctrl))
                l->setText(text);
            else
                Ctrl->setProperty("text", text);
        };
        // Cleared first, as in iSetRiyouName, so a failed look-up leaves the control empty.
        setText(QString());
        QString name;
        if (!lookUp(nCode, name)) return -1;
        setText(name);
        return 0;
    } catch (...) {
        m_csErrStr = errtrap::parenForm(errtrap::caught());
        return -1;
    }
}

}  // namespace pickers
