#include "about/frmSplash.h"

#include "platform/platform.h"

namespace about {

namespace {

const wchar_t kDescription[] =
    L"Corvane is a Windows 95/98/NT 4 remote support utility, part  of a suite of Pellgrove "
    L"produced by Ondraxis, Inc.  This utility is designed to run from a login script and notify "
    L"the PC user and / or system administrator if the free disk space on the Windows drive gets "
    L"low.";

void Unload(Form& form) {
  form.loaded = false;
}

// The event procedures. Each one unloads the form.
void Form_KeyPress(Form& form, std::int16_t& KeyAscii) {
  (void)KeyAscii;
  Unload(form);
}

void Frame1_Click(Form& form) {
  Unload(form);
}

void B_SplashClose_Click(Form& form) {
  Unload(form);
}

Control Make(std::string name, ControlKind kind, std::string container, int left, int top,
             int width, int height) {
  Control c{};
  c.name = std::move(name);
  c.kind = kind;
  c.container = std::move(container);
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.backColor = kSplashBackColor;
  c.foreColor = kButtonTextColor;
  return c;
}

Control MakeLabel(std::string name, std::string container, int left, int top, int width, int height,
                  std::wstring caption, Font font) {
  Control c =
      Make(std::move(name), ControlKind::Label, std::move(container), left, top, width, height);
  c.caption = std::move(caption);
  c.font = std::move(font);
  c.wordWrap = true;
  return c;
}

}  // namespace

Form LoadSplash() {
  Form form{};
  form.name = "frmSplash";
  form.clientWidth = 7530;
  form.clientHeight = 4410;
  form.startUpPosition = 2;
  form.borderStyle = 3;
  form.controlBox = false;
  form.showInTaskbar = false;
  form.keyPreview = true;
  form.backColor = kSplashBackColor;
  form.icon = "icon";
  form.loaded = true;

  Control frame1 = Make("Frame1", ControlKind::Frame, "frmSplash", 120, 120, 7320, 4170);
  frame1.font = {L"MS Sans Serif", 8.25, true};
  form.controls.push_back(frame1);

  Control image1 = Make("Image1", ControlKind::Picture, "Frame1", 120, 240, 2910, 1020);
  // The logo's two sources: the design's bitmap, 194 pixels wide (its 2910
  // twips at 96 dpi), and one twice that size for anything wider.
  image1.pictures = {{"logo", 194}, {"logo@2x", 0}};
  image1.backColor = kNoColor;
  image1.accessibleName = L"Corvane logo";
  image1.accessibleDescription =
      L"A disk gauge beside the words Corvane, disk space watch for system admins";
  form.controls.push_back(image1);

  Control label1 =
      MakeLabel("Label1", "Frame1", 3240, 240, 3855, 375, L"Corvane  1.1", {L"Arial", 14.25, true});
  label1.alignment = Alignment::Center;
  form.controls.push_back(label1);

  form.controls.push_back(Make("Frame2", ControlKind::Frame, "Frame1", 120, 1200, 7095, 1815));

  form.controls.push_back(
      MakeLabel("Label4", "Frame2", 240, 240, 6735, 1095, kDescription, {L"Arial", 9.75, false}));
  form.controls.push_back(MakeLabel("Label7", "Frame2", 240, 1440, 6495, 255,
                                    L"Copyright (C) 1999 Ondraxis, Inc.  All rights reserved.",
                                    {L"Arial", 9.75, false}));
  form.controls.push_back(MakeLabel("Label3", "Frame1", 360, 3120, 3735, 255,
                                    L"For details on all of our utilities, visit us at :",
                                    {L"Arial", 9.75, false}));
  form.controls.push_back(MakeLabel("Label5", "Frame1", 840, 3480, 2655, 255, L"www.ondraxis.com",
                                    {L"Arial", 11.25, true}));

  Control close =
      Make("B_SplashClose", ControlKind::CommandButton, "Frame1", 5280, 3240, 1215, 375);
  close.caption = L"Close";
  close.font = {L"MS Sans Serif", 9.75, true};
  close.graphicalStyle = true;
  close.tabStop = true;
  form.controls.push_back(close);

  Control warning =
      MakeLabel("lblWarning", "Frame1", 360, 3840, 6615, 255,
                L"  Warning : Doing everything right the first time makes your job look too easy.",
                {L"Arial", 9, true});
  warning.foreColor = kDesktopColor;
  form.controls.push_back(warning);

  return form;
}

void WireEvents(Form& form) {
  form.KeyPress = [&form](std::int16_t& KeyAscii) { Form_KeyPress(form, KeyAscii); };
  for (Control& c : form.controls) {
    if (c.name == "Frame1") c.Click = [&form] { Frame1_Click(form); };
    if (c.name == "B_SplashClose") c.Click = [&form] { B_SplashClose_Click(form); };
  }
}

void ShowSplash() {
  Form form = LoadSplash();
  WireEvents(form);
  ShowModal(form);
}

}  // namespace about
