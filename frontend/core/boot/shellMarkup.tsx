import { renderToStaticMarkup } from 'react-dom/server';
import { LoadingScreen } from '../screens/LoadingScreen';
import { SignInScreen } from '../screens/SignInScreen';
import type { ShellMarkup } from './installShell';

/**
 * The two screens the page can open on, as the markup React draws for them on its
 * first render. Rendered at build time into index.html, so the page paints its first
 * screen before any script bundle is parsed and React's takeover changes nothing on screen.
 */
export function renderShellMarkup(): ShellMarkup {
  return {
    signIn: renderToStaticMarkup(<SignInScreen navigate={() => undefined} />),
    loading: renderToStaticMarkup(<LoadingScreen />),
  };
}
