#pragma once
// The caller's side of the patient search dialog, and three look-ups of a patient's name
// by id.

#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QWidget;

namespace pickers {
// Reads the name (cName) of patient `nCode` of the current base: by default through the
// patient-record loader (modDB::bGetRiyoushaRec); tests may put another loader in its place.
using PatientNameLoader = std::function<bool(int32_t nCode, QString& cName)>;
void setPatientNameLoader(PatientNameLoader loader);

// The patient picker; callers use the system's name, cls患者検索.
class PatientPicker {
public:
    int32_t iArea() const { return m_iArea; }
    void setIArea(int32_t value) { m_iArea = value; }
    QString CsErrStr() const { return m_csErrStr; }
    int32_t nSeledCD() const { return m_nSeledCD; }
    void setNSeledCD(int32_t nNewCode) { m_nSeledCD = nNewCode; }
    QString csSeledName() const { return m_csSeledName; }

    // Shows the patient search dialog modally, positioned on nSeledCD. 0: chosen
    // (nSeledCD, csSeledName, iArea); 1: left without a choice; -1: failure (CsErrStr).
    int16_t iDspStart();

    // The patient's name into a label's caption / returned / into a text control. A patient
    // that is not in the current base, or a failure: -1 (or empty text) and an empty control.
    int16_t iSetRiyouName(int32_t nCode, QLabel* Ctrl);
    QString csSetRiyouName_Text(int32_t nCode);
    int16_t iSetRiyouName2(int32_t nCode, QWidget* Ctrl);

private:
    bool lookUp(int32_t nCode, QString& name);

    int32_t m_iArea = 0;
    QString m_csErrStr;
    int32_t m_nSeledCD = 0;
    QString m_csSeledName;
};

}  // namespace pickers

using cls患者検索 = pickers::PatientPicker;
