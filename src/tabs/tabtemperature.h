#ifndef TABTEMPERATURE_H
#define TABTEMPERATURE_H

#include "tabs/tab.h"

class CmdPar;
class QLabel;
class QTableView;
class TemperatureCurveModel;
class ValueLabel;

// Calibration of the unit's temperature sensor (norm and cable resistance)
// and its temperature compensation curve.
class TabTemperature : public Tab
{
    Q_OBJECT

public:
    explicit TabTemperature(Device* device, QWidget* parent = nullptr);
    ~TabTemperature() override;

    void setActive(bool active) override;
    // The curve table holds edits that are not saved in the unit.
    bool hasUnsavedEdits() const;

    // The cable resistance C from R = (normResistance - C) * k + C with
    // k = 1 + 0.004 * (current - norm), truncated toward zero. False when
    // there is no usable result: negative, equal temperatures, or beyond
    // 32 bits.
    static bool cableResistance(int sensorResistance, int normResistance,
                                int normTemperature, int currentTemperature, int* result);

private slots:
    void sltParNormRead(int parameter, int value);
    void sltParCurrentRead(int parameter, int value);
    void sltParResistanceRead(int parameter, int value);
    void sltSaveCurve();
    void sltLoadCurve();
    void sltClearCurve();
    void sltSetNormResistance();
    void sltAdjustCableResistance();
    void sltNormTemperatureEntered(int temperature);
    void sltCurrentTemperatureEntered(int temperature);

private:
    void askTemperature(const QString& title, const QString& label, int value,
                        void (TabTemperature::*answered)(int));

    int normStep = 0;
    TemperatureCurveModel* curveModel = nullptr;
    QTableView* curveView = nullptr;
    ValueLabel* sensorResistanceLabel = nullptr;
    QLabel* cableResistanceLabel = nullptr;
    CmdPar* normCommand = nullptr;
    CmdPar* cableCommand = nullptr;
    CmdPar* resistanceCommand = nullptr;
    int sensorResistance = 0;
    int normTemperature = 0;
    int normResistance = 0;
    int currentTemperature = 0;
};

#endif
