import { useEffect, useRef } from 'react';
import { useSessionStore } from '../session/SessionStore';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { watchConnectivity } from '../sync/SyncService';
import { AppLayout } from './AppLayout';
import { LoadingScreen } from './LoadingScreen';
import { SignInScreen } from './SignInScreen';
import { RegistrationScreen } from './RegistrationScreen';
import { ForgotPasswordScreen } from './ForgotPasswordScreen';
import { VerifyCodeScreen } from './VerifyCodeScreen';
import { ResetPasswordScreen } from './ResetPasswordScreen';
import { useAuthView } from './authView';
import { sessionOpenTasks, startAll, startupTasks } from './sessionTasks';
import './coreSessionTasks';

let started = false;

/** Start-up work that must happen once per page, even when the root remounts. */
function startOnce() {
  if (started) return;
  started = true;
  void useSessionStore.getState().initAuth();
  startAll(startupTasks);
}

/** Lets tests start the page over. */
export function resetRootScreenForTests() {
  started = false;
}

export function RootScreen() {
  const isAuthReady = useSessionStore((s) => s.isAuthReady);
  const isAuthenticated = useSessionStore((s) => s.isAuthenticated);
  const theme = useWorkspaceStore((s) => s.theme);
  const authView = useAuthView();
  const lastAuthenticated = useRef<boolean | null>(null);

  useEffect(startOnce, []);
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

  if (!isAuthReady) return <LoadingScreen />;
  if (isAuthenticated) return <AppLayout />;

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
