/** Leaves the client for the payment page; the provider sends the user back to the billing screen. */
export function openPaymentPage(url: string): void {
  window.location.assign(url);
}
