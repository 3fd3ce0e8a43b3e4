/** A password the service made for a member, to hand over in person (shown once). */
export interface TemporaryPassword {
  name: string;
  password: string;
}

/**
 * The service answers with `temporaryPassword` only when it has no mail server to send it
 * through; otherwise the member gets it by mail and there is nothing to show.
 */
export function temporaryPasswordIn(answer: unknown, name: string): TemporaryPassword | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const password = (answer as { temporaryPassword?: unknown }).temporaryPassword;
  return typeof password === 'string' && password !== '' ? { name, password } : null;
}
