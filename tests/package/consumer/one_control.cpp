// One control on a form of the replacement host: a value set as text, then shown by its mask.
#include <cstdio>
#include <string>

#include <tarvex/formhost/form_host.hpp>
#include <tarvex/host/module.hpp>

int main() {
  using namespace tarvex;
  formhost::FormHost host(TarvexModuleImage());
  formhost::Form& form = host.CreateForm("Form1");
  formhost::Control& amount = form.AddControl("Amount");
  amount.Set("DigitsBeforeDP", std::int64_t{9});
  amount.Set("DigitsAfterDP", std::int64_t{2});
  amount.Set("Mask", std::string("[3S,][NB(][NA)]"));
  amount.Set("ValueString", std::string("-1234567.5"));
  std::printf("%s\n%s\n", amount.GetString("Text").c_str(),
              amount.GetString("ValueString").c_str());
  host.DestroyForm(form);
  return 0;
}
