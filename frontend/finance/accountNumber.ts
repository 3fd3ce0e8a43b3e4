/** What an account-number field keeps of a keystroke: digits only, at most ten. */
export function accountNumberInput(typed: string): string {
  return typed.replace(/\D/g, '').slice(0, 10);
}

/** "••••" and the last four characters; "—" when there is no number. */
export function maskAccountNumber(number: string | undefined | null): string {
  return number ? `••••${number.slice(-4)}` : '—';
}
