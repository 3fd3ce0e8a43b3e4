// A small W3C WebDriver client over fetch, enough to drive the kudiro window
// through WebKitWebDriver: sessions, scripts, navigation and clicks.

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {
  constructor(
    readonly status: number,
    readonly error: string,
    message: string,
  ) {
    super(`WebDriver ${error} (${status}): ${message}`);
  }
}

async function call<T>(base: string, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(base + path, {
    method,
    // A hung window must fail the journey, not stall it forever.
    signal: AbortSignal.timeout(90_000),
    headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const parsed = text ? (JSON.parse(text) as { value?: unknown }) : {};
  // Errors come with a 4xx/5xx status; a 200 value is the script's own result.
  const value = parsed.value as { error?: string; message?: string } | undefined;
  if (!response.ok) {
    throw new WebDriverError(response.status, value?.error ?? 'unknown error', value?.message ?? text);
  }
  return parsed.value as T;
}

export interface WindowRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface WebKitGtkBrowser {
  binary: string;
  args?: string[];
}

export class WebDriverSession {
  constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  private call<T>(method: string, path: string, body?: unknown): Promise<T> {
    return call<T>(this.base, method, `/session/${this.id}${path}`, body);
  }

  /** Runs `script` as a function body in the page; `arguments` holds `args`. */
  execute<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    return this.call<T>('POST', '/execute/sync', { script, args });
  }

  /** Like execute, but the result is what the script passes to its last argument. */
  executeAsync<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    return this.call<T>('POST', '/execute/async', { script, args });
  }

  navigate(url: string): Promise<void> {
    return this.call('POST', '/url', { url });
  }

  url(): Promise<string> {
    return this.call<string>('GET', '/url');
  }

  async click(selector: string): Promise<void> {
    const element = await this.call<Record<string, string>>('POST', '/element', { using: 'css selector', value: selector });
    await this.call('POST', `/element/${element[ELEMENT_KEY]}/click`, {});
  }

  /** Types `text` into the element as a person would (Element Send Keys). */
  async type(selector: string, text: string): Promise<void> {
    const element = await this.call<Record<string, string>>('POST', '/element', { using: 'css selector', value: selector });
    await this.call('POST', `/element/${element[ELEMENT_KEY]}/value`, { text });
  }

  /** The text of the open alert box; fails when none is open. */
  alertText(): Promise<string> {
    return this.call<string>('GET', '/alert/text');
  }

  acceptAlert(): Promise<void> {
    return this.call('POST', '/alert/accept', {});
  }

  /** The window's position and size on the screen. */
  windowRect(): Promise<WindowRect> {
    return this.call<WindowRect>('GET', '/window/rect');
  }

  setWindowRect(rect: Partial<WindowRect>): Promise<WindowRect> {
    return this.call<WindowRect>('POST', '/window/rect', rect);
  }

  setScriptTimeout(ms: number): Promise<void> {
    return this.call('POST', '/timeouts', { script: ms });
  }

  async delete(): Promise<void> {
    await this.call('DELETE', '');
  }
}

export class WebDriverClient {
  /** `base` like http://127.0.0.1:4444 */
  constructor(readonly base: string) {}

  async ready(): Promise<boolean> {
    try {
      const status = await call<{ ready: boolean }>(this.base, 'GET', '/status');
      return status.ready;
    } catch {
      return false;
    }
  }

  /** Starts `browser` (a WebKitGTK program) and returns a session driving it. */
  async newSession(browser: WebKitGtkBrowser): Promise<WebDriverSession> {
    const created = await call<{ sessionId: string }>(this.base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: browser.binary, args: browser.args ?? [] } } },
    });
    return new WebDriverSession(this.base, created.sessionId);
  }
}
