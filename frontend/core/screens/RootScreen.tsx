import { lazy, Suspense, useEffect, useRef } from 'react';
import { useSessionStore } from '../session/SessionStore';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { watchConnectivity } from '../sync/SyncService';
import { LoadingScreen } from './LoadingScreen';
import { SignInScreen } from './SignInScreen';
import { RegistrationScreen } from './RegistrationScreen';
import { ForgotPasswordScreen } from './ForgotPasswordScreen';
import { VerifyCodeScreen } from './VerifyCodeScreen';
import { ResetPasswordScreen } from './ResetPasswordScreen';
import { useAuthView } from './authView';
import { sessionOpenTasks, startAll, startupTasks } from './sessionTasks';
import './coreSessionTasks';

// Each feature's start-up and session-open work (frontend/<folder>/<name>SessionTasks.ts),
// loaded with the root so it is in place before the first session opens.
import.meta.glob('../../*/*SessionTasks.ts', { eager: true });

// The signed-in frame pulls in every feature's screens: it loads apart, so the
// first screen draws without waiting for them. It is fetched as soon as a session
// is expected (a stored one is being restored) or the person starts to sign in,
// not before: a window left on the sign-in screen does not hold the whole workspace.
const loadAppLayout = () => import('./AppLayout');
const AppLayout = lazy(() => loadAppLayout().then((m) => ({ default: m.AppLayout })));

function prefetchAppLayoutOnFirstUse() {
  const events = ['keydown', 'pointerdown'] as const;
  const prefetch = () => {
    for (const type of events) removeEventListener(type, prefetch, true);
    void loadAppLayout();
  };
  for (const type of events) addEventListener(type, prefetch, true);
}

let started = false;

/** Start-up work that must happen once per page, even when the root remounts. */
function startOnce(startShell: 'sign-in' | 'loading') {
  if (started) return;
  started = true;
  void useSessionStore.getState().initAuth();
  startAll(startupTasks);
  if (startShell === 'loading') void loadAppLayout();
  else prefetchAppLayoutOnFirstUse();
}

/** Lets tests start the page over. */
export function resetRootScreenForTests() {
  started = false;
}

export interface RootScreenProps {
  /**
   * The screen the page opened on before the application took over. Opened on the
   * sign-in form (no stored session was known), the form stays live while the stored
   * session is looked for, rather than blinking to "Loading…" and back.
   */
  startShell?: 'sign-in' | 'loading';
}

export function RootScreen({ startShell = 'loading' }: RootScreenProps) {
  const isAuthReady = useSessionStore((s) => s.isAuthReady);
  const isAuthenticated = useSessionStore((s) => s.isAuthenticated);
  const theme = useWorkspaceStore((s) => s.theme);
  const authView = useAuthView();
  const lastAuthenticated = useRef<boolean | null>(null);

  useEffect(() => startOnce(startShell), [startShell]);
  useEffect(() => watchConnectivity(), []);

  useEffect(() => {
    document.documentElement.setAttribute('data-theme', theme ? 'dark' : 'light');
  }, [theme]);

  useEffect(() => {
    const previous = lastAuthenticated.current;
    if (previous === isAuthenticated) return;
    lastAuthenticated.current = isAuthenticated;
    if (isAuthenticated) startAll(sessionOpenTasks);
    // A session that closes (sign-out, refused refresh) always lands on a clean sign-in.
    else if (previous === true) useAuthView.getState().reset();
  }, [isAuthenticated]);

  if (!isAuthReady && startShell === 'loading') return <LoadingScreen />;
  if (isAuthenticated) {
    return (
      <Suspense fallback={<LoadingScreen />}>
        <AppLayout />
      </Suspense>
    );
  }

  const { view, email, otp, navigate } = authView;
  switch (view) {
    case 'register':
      return <RegistrationScreen navigate={navigate} />;
    case 'forgot':
      return <ForgotPasswordScreen navigate={navigate} />;
    case 'verify-otp':
      return <VerifyCodeScreen navigate={navigate} email={email} />;
    case 'reset':
      return <ResetPasswordScreen navigate={navigate} email={email} otp={otp} />;
    default:
      return <SignInScreen navigate={navigate} />;
  }
}
