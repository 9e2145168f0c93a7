/*
 * Sets the toast's text and, on each activation, starts a routine that waits DesTime and then
 * destroys the toast's object.
 */
#include "menu/togle_message_panel.h"

#include "engine/core/world.h"

void TogleMessagePanel::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "TxtMes", TxtMes);
    engine::Field(v, "DesTime", DesTime);
}

void TogleMessagePanel::SettxtMessage(const std::string& Mes) {
    if (engine::ui::Text* text = TxtMes.Get()) text->SetText(Mes);
}

void TogleMessagePanel::OnActivated() {
    StartRoutine(DelayDestroy());
}

engine::Routine TogleMessagePanel::DelayDestroy() {
    co_await engine::WaitSeconds{DesTime};
    // Comes last, because it destroys this component's own object.
    GetWorld()->Destroy(Owner());
}
